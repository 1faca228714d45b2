// Line breaking, pages and the log store, laid out silently (log-only) so that the page store
// and the log show where lines broke.
#include <gtest/gtest.h>

#include "base/sjis.h"
#include "graphics/graphics_startup.h"
#include "support/archive_writer.h"
#include "support/engine_fixture.h"
#include "support/startup_pictures.h"
#include "text/layout.h"
#include "text/log_store.h"
#include "text/message_window.h"
#include "text/text_startup.h"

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

// The brightest colour channel drawn on the window's text layer between two rows.
int brightest(const Surface& layer, int top, int bottom) {
  int most = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < layer.width; ++x) {
      const uint8_t* p = pixelOf(layer, x, y);
      if (p[3] != 0) most = std::max({most, int{p[0]}, int{p[1]}, int{p[2]}});
    }
  return most;
}

// Read text is drawn grey (204 for white) on every line of the message, not only its first.
TEST(ReadColour, EveryLineOfAReadMessageIsGrey) {
  testing::TempFolder dir;
  TestEngine t;
  Engine& e = t.e();
  e.st.platform.installFolder = dir.path() + "/";
  ASSERT_TRUE(createNamedBuffers(e));
  testing::GamePictures frame;
  frame.layer[0] = testing::solidPng(800, 180, 0x80000000);
  testing::writeStartupPictures(dir.path(), frame);
  ASSERT_TRUE(textStartup(e));
  struct Row {
    bool read;
    int expected;
  } rows[] = {{false, 255}, {true, 204}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.read ? "read" : "unread");
    e.st.vm.currentScenario = 50;                   // read colours start at block 48
    e.st.persist.config.m_skip = row.read ? 0 : 1;  // "m_skip" off: every message counts read
    e.st.persist.config.mcolkidoku = 1;
    e.st.persist.config.speed = 0;
    clearPage(e, false);
    appendPendingLine(e, sj("【名前】"), 0, 0);
    appendPendingLine(e, sj("あいう"), 0, 0);
    appendPendingLine(e, sj("えお"), 0, 0);
    showMessage(e, 0, ShowMode::Scenario, ShowOptions{false, true});
    const Surface& layer = e.st.text.windows[0].textLayer;
    ASSERT_FALSE(layer.empty());
    EXPECT_EQ(brightest(layer, 30, 64), row.expected) << "name line";
    EXPECT_EQ(brightest(layer, 70, 106), row.expected) << "first text line";
    EXPECT_EQ(brightest(layer, 107, 143), row.expected) << "second text line";
  }
  textShutdown(e);
}

TEST(TypingSpeed, DelaysBySpeedSetting) {
  int expected[] = {0, 3, 6, 12, 24, 36, 48, 60, 72, 84};
  for (int s = 0; s < 10; ++s) EXPECT_EQ(typeDelayMs(s), expected[s]);
}

}  // namespace
}  // namespace pendrelo

namespace pendrelo {
namespace {

// A message is typed unless "speed" is 0, the command shows it instantly, or input asks for
// the rest at once: a skip, Enter, or the right button held with "mouse" 1 or 2. Auto mode
// always types.
TEST(Typing, WaitsPerCharacterButNotForNamesSpacesOrInstantText) {
  struct Row {
    const char* state;
    int speed = 5;
    bool enterHeld = false, instantShow = false, skipMode = false, ctrlSkip = false, resume = false,
         rightDown = false, autoMode = false;
    int mouse = 3;
    int typed = 0;
  } rows[] = {
      {.state = "typed", .typed = 3},
      {.state = "speed 0", .speed = 0},
      {.state = "Enter held", .enterHeld = true},
      {.state = "instant command", .instantShow = true},
      {.state = "skip mode", .skipMode = true},
      {.state = "Ctrl skip", .ctrlSkip = true},
      {.state = "resuming", .resume = true},
      {.state = "right button, mouse 1", .rightDown = true, .mouse = 1},
      {.state = "right button, mouse 2", .rightDown = true, .mouse = 2},
      {.state = "right button, mouse 3", .rightDown = true, .typed = 3},
      {.state = "auto mode with Enter", .enterHeld = true, .autoMode = true, .typed = 3},
      {.state = "auto mode with skip", .skipMode = true, .autoMode = true, .typed = 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    testing::TestEngine t;
    Engine& e = t.e();
    int typedCount = 0, lastDelay = 0;
    e.st.text.waits.typeDelay = [&](Engine&, int ms) {
      ++typedCount;
      lastDelay = ms;
      return true;
    };
    e.st.persist.config.speed = row.speed;
    e.st.persist.config.mouse = row.mouse;
    InputState& in = e.st.input;
    in.enter_held = row.enterHeld;
    in.skip_mode = row.skipMode;
    in.ctrl_skip = row.ctrlSkip;
    in.rightDown = row.rightDown;
    in.auto_mode = row.autoMode;
    e.st.vm.resume_to_mark = row.resume;
    appendPendingLine(e, sjis::fromUtf8("【名前】"), 0, 0);
    appendPendingLine(e, sjis::fromUtf8("あい　う"), 0, 0);
    showMessage(e, 0, ShowMode::Scenario, ShowOptions{false, row.instantShow});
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
