// Line breaking, pages and the log store, laid out silently (log-only) so that the page store
// and the log show where lines broke.
#include <gtest/gtest.h>

#include "base/sjis.h"
#include "support/engine_fixture.h"
#include "text/log_store.h"
#include "text/message_window.h"

namespace pendrelo {
namespace {

using testing::TestEngine;

std::string sj(const std::string& utf8) {
  return sjis::fromUtf8(utf8);
}

std::string repeat(const char* utf8, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += utf8;
  return out;
}

class Layout : public ::testing::Test {
 protected:
  TestEngine t;
  Engine& e = t.e();
  // Records one message of these lines (UTF-8) and returns the log's lines (UTF-8).
  std::vector<std::string> record(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) appendPendingLine(e, sj(line), 0, 0);
    recordMessageSilently(e);
    commitPage(e);
    std::vector<std::string> out;
    const LogStore& log = e.st.text.log;
    for (int i = 0; i < log.log_write; ++i)
      out.push_back(sjis::toUtf8(log.logText[static_cast<size_t>(i)].data()));
    return out;
  }
};

TEST_F(Layout, HangingPunctuationAtTheLineEnd) {
  struct Row {
    std::string line;
    std::vector<std::string> lines;
  } rows[] = {
      // 27 characters fill 54 units; "。" hangs at 54, "」" at 56, the next character breaks.
      {repeat("あ", 27) + "。」い", {repeat("あ", 27) + "。」", "い"}},
      // At 56 units only the short list hangs: "？" starts the next line.
      {repeat("あ", 27) + "！？", {repeat("あ", 27) + "！", "？"}},
      // A "　" at 54 hangs; one arriving at 56 is dropped.
      {repeat("あ", 27) + "。　い", {repeat("あ", 27) + "。", "い"}},
      // A half-width comma never hangs.
      {repeat("あ", 27) + ",", {repeat("あ", 27), ","}},
  };
  for (const Row& row : rows) {
    TestEngine fresh;
    Engine& en = fresh.e();
    appendPendingLine(en, sj(row.line), 0, 0);
    recordMessageSilently(en);
    commitPage(en);
    std::vector<std::string> got;
    for (int i = 0; i < en.st.text.log.log_write; ++i)
      got.push_back(sjis::toUtf8(en.st.text.log.logText[static_cast<size_t>(i)].data()));
    EXPECT_EQ(got, row.lines) << row.line;
  }
}

TEST_F(Layout, TheLogKeepsCodesAndThePlayersNameMacro) {
  e.st.persist.config.name = sj("太郎");
  e.st.vm.scenarioWords[1] = 42;
  EXPECT_EQ(record({"@3%pと%Bと$1"}), (std::vector<std::string>{"@3%pと４２と$1"}));
}

TEST_F(Layout, PageAttributesMarkEachPageStart) {
  // Window 0 without a name has three lines to a page; five lines make two pages. (A silent
  // record keeps the page size of the last message shown.)
  e.st.text.max_page_lines = 3;
  record({"一", "二", "三", "四", "五"});
  const LogStore& log = e.st.text.log;
  ASSERT_EQ(log.log_write, 5);
  std::vector<int> starts;
  for (int i = 0; i < 5; ++i) starts.push_back(log.logAttributes[static_cast<size_t>(i)] & 1);
  EXPECT_EQ(starts, (std::vector<int>{1, 0, 0, 1, 0}));
  EXPECT_EQ(previousPageStart(log, 5), 3);
  EXPECT_EQ(previousPageStart(log, 3), 0);
}

TEST_F(Layout, AnEmptyLogEntryAlwaysFollowsTheLastLine) {
  LogStore& log = e.st.text.log;
  log.log_write = kLogSize - 1;
  record({"端"});
  EXPECT_EQ(log.log_write, 0);  // wrapped
  EXPECT_FALSE(log.logLine[0]);
  EXPECT_EQ(log.logText[0][0], 0);
}

TEST_F(Layout, ARepeatedKind2PageIsRecordedOnce) {
  for (int i = 0; i < 2; ++i) {
    appendPendingLine(e, sj("同じページ"), 0, 2);
    recordMessageSilently(e);
  }
  commitPage(e);
  EXPECT_EQ(e.st.text.log.log_write, 1);
}

TEST_F(Layout, MeasureTextSkipsCodesAndRuby) {
  e.st.persist.config.name = sj("太郎");
  struct Row {
    std::string text;
    int units;
  } rows[] = {{"ab", 2}, {"あい", 4}, {"#1@2あ", 4}, {"[るび]漢字", 4}, {"%p", 5}};
  for (const Row& row : rows) EXPECT_EQ(measureText(e, sj(row.text)), row.units) << row.text;
}

TEST(TypingSpeed, DelaysBySpeedSetting) {
  int expected[] = {0, 3, 6, 12, 24, 36, 48, 60, 72, 84};
  for (int s = 0; s < 10; ++s) EXPECT_EQ(typeDelayMs(s), expected[s]);
}

}  // namespace
}  // namespace pendrelo

namespace pendrelo {
namespace {

TEST(Typing, WaitsPerCharacterButNotForNamesSpacesOrInstantText) {
  struct Row {
    int speed;
    bool enterHeld;
    bool instantShow;
    int typed;
  } rows[] = {{5, false, false, 3}, {0, false, false, 0}, {5, true, false, 0}, {5, false, true, 0}};
  for (const Row& row : rows) {
    testing::TestEngine t;
    Engine& e = t.e();
    int typedCount = 0, lastDelay = 0;
    e.st.text.waits.typeDelay = [&](Engine&, int ms) {
      ++typedCount;
      lastDelay = ms;
      return true;
    };
    e.st.persist.config.speed = row.speed;
    e.st.input.enter_held = row.enterHeld;
    appendPendingLine(e, sjis::fromUtf8("【名前】"), 0, 0);
    appendPendingLine(e, sjis::fromUtf8("あい　う"), 0, 0);
    showMessage(e, 0, 0, ShowOptions{false, row.instantShow});
    EXPECT_EQ(typedCount, row.typed) << row.speed << row.enterHeld << row.instantShow;
    if (row.typed > 0) {
      EXPECT_EQ(lastDelay, 36);
    }
    EXPECT_EQ(e.st.text.page_lines, 2);
    EXPECT_TRUE(e.st.text.name_shown);
  }
}

}  // namespace
}  // namespace pendrelo
