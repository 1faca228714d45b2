// The read-back log view: page ranges, paging, the display lines behind each view line, the
// voice hit areas, the scroll bar and closing back to the story's window.
#include "text/log_view.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "graphics/graphics_startup.h"
#include "shell/window_proc.h"
#include "support/archive_writer.h"
#include "support/engine_fixture.h"
#include "support/startup_pictures.h"
#include "support/temp_folder.h"
#include "text/log_store.h"
#include "text/message_window.h"
#include "text/text_startup.h"

namespace pendrelo {
namespace {

using namespace testing;

std::string repeatText(const char* utf8, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += sjis::fromUtf8(utf8);
  return out;
}

// Pages written straight into the log: each line one display line, voice + 1 per line.
void addPage(LogStore& log, int lines, int voicePlusOne = 0) {
  for (int k = 0; k < lines; ++k) {
    auto i = static_cast<size_t>(log.log_write);
    std::string text = sjis::fromUtf8("行") + std::to_string(k);
    log.logText[i].fill(0);
    std::copy(text.begin(), text.end(), log.logText[i].begin());
    log.logLine[i] = true;
    log.logAttributes[i] = k == 0 ? 1 : 0;
    log.logVoice[i] = voicePlusOne;
    log.log_write = (log.log_write + 1) % kLogSize;
  }
  auto end = static_cast<size_t>(log.log_write);
  log.logText[end].fill(0);
  log.logLine[end] = false;
  log.logAttributes[end] = 0;
}

class LogView : public ::testing::Test {
 protected:
  void SetUp() override {
    t.host.createWindow({});
    e.st.platform.installFolder = dir.path() + "/";
    ASSERT_TRUE(createNamedBuffers(e));
    GamePictures pictures;
    pictures.layer[0] = solidPng(800, 180, 0xFF202040);
    pictures.layer[20] = solidPng(800, 600, 0xFF101010);
    writeStartupPictures(dir.path(), pictures);
    ASSERT_TRUE(textStartup(e));
    e.st.persist.config.voice = 1;
    LogStore& log = e.st.text.log;
    addPage(log, 10);                                // A at 0
    addPage(log, 4, 6);                              // B at 10, voice 5
    addPage(log, 3);                                 // C at 14
    e.st.text.windows[0].pageStart = log.log_write;  // the current page, still empty
    showWindow(e, 0);
  }
  void TearDown() override { textShutdown(e); }

  TempFolder dir;
  TestEngine t;
  Engine& e = t.e();
  const pendrelo::LogView& v = e.st.text.logView;
};

TEST(LogPages, StepsBetweenPageStartsAndCountsDisplayLines) {
  TestEngine t;
  LogStore& log = t.e().st.text.log;
  addPage(log, 2);
  addPage(log, 3);
  EXPECT_EQ(stepPage(log, 2, false), 0);
  EXPECT_EQ(stepPage(log, 0, false), -1);
  EXPECT_EQ(stepPage(log, 0, true), 2);
  EXPECT_EQ(stepPage(log, 2, true), log.log_write);  // the page not yet committed
  EXPECT_EQ(stepPage(log, log.log_write, true), -1);
  EXPECT_EQ(logPageLines(t.e(), 2), 3);

  struct Row {
    std::string line;
    int lines;
  } rows[] = {
      {repeatText("あ", 27), 1},
      {repeatText("あ", 27) + sjis::fromUtf8("。」"), 1},  // both hang
      {repeatText("あ", 27) + sjis::fromUtf8("。？"), 2},  // "？" only hangs at 54 units
      {repeatText("あ", 30), 2},
      {repeatText("あ", 55), 3},
      {"[" + repeatText("る", 40) + "]" + repeatText("あ", 27), 1},  // ruby takes no room
      {"@1#1" + repeatText("あ", 27), 1},                            // nor colour and size codes
  };
  for (const Row& row : rows) EXPECT_EQ(displayLineCount(t.e(), row.line), row.lines) << row.lines;
}

TEST_F(LogView, OpensOnTheNewestPagesThatFillTheViewAndPagesBack) {
  openLogOrPageUp(e);
  ASSERT_TRUE(v.log_open);
  EXPECT_EQ(e.st.text.current_window, kLogWindow);
  EXPECT_EQ(v.log_first, 0);
  EXPECT_EQ(v.log_last, 10);  // A (10) + B (4) + C (3) do not fit in 15 lines
  EXPECT_EQ(v.log_top, 10);
  EXPECT_EQ(v.thumb_pos, 430);
  std::array<int32_t, kLogViewLines> last{10, 11, 12, 13, -1, 14, 15, 16,
                                          -1, -1, -1, -1, -1, -1, -1};
  EXPECT_EQ(v.displayLog, last);

  openLogOrPageUp(e);  // a 10-line page, a separator and a 4-line page fill the view
  EXPECT_EQ(v.log_top, 0);
  EXPECT_EQ(v.thumb_pos, 0);
  EXPECT_EQ(v.displayLog[9], 9);
  EXPECT_EQ(v.displayLog[10], -1);
  EXPECT_EQ(v.displayLog[11], 10);
  EXPECT_EQ(v.displayLog[14], 13);
  openLogOrPageUp(e);  // already at the first page
  EXPECT_EQ(v.log_top, 0);

  logLineDown(e);
  EXPECT_EQ(v.log_top, 10);
  logLineDown(e);  // already at the last page
  EXPECT_EQ(v.log_top, 10);
  logPageUp(e);
  EXPECT_EQ(v.log_top, 0);
  logLast(e);
  EXPECT_EQ(v.log_top, 10);
}

TEST_F(LogView, NothingOpensWithoutAnEarlierPageOrWhileTheWindowsAreHidden) {
  e.st.input.hiddenUntilInput = true;
  openLogOrPageUp(e);
  EXPECT_FALSE(v.log_open);
  e.st.input.hiddenUntilInput = false;
  e.st.text.windows[0].pageStart = 0;  // the current page is the oldest
  openLogOrPageUp(e);
  EXPECT_FALSE(v.log_open);
}

TEST_F(LogView, ClosingPutsTheStoryWindowAndMessageStateBack) {
  e.st.text.page_lines = 2;
  e.st.vm.lastVoice = 9;
  e.st.input.skip_mode = true;
  openLog(e);
  EXPECT_FALSE(e.st.input.skip_mode);
  EXPECT_EQ(e.st.text.visibleWindows, std::vector<int32_t>{kLogWindow});
  closeLog(e);
  EXPECT_FALSE(v.log_open);
  EXPECT_EQ(e.st.text.current_window, 0);
  EXPECT_EQ(e.st.text.visibleWindows, std::vector<int32_t>{0});
  EXPECT_EQ(e.st.text.page_lines, 2);
  EXPECT_EQ(e.st.vm.lastVoice, 9);
  EXPECT_EQ(v.thumb_pos, -1);
}

TEST_F(LogView, OnlyVoicedLinesAndTheScrollBarAnswerThePointer) {
  openLog(e);  // B (voiced) on lines 0-3, C (silent) on lines 5-7
  struct Row {
    Point at;
    int part;
  } rows[] = {
      {{100, 30}, 1000},
      {{100, 22 + 3 * 37 + 5}, 1003},
      {{100, 22 + 4 * 37 + 5}, -1},
      {{100, 22 + 5 * 37 + 5}, -1},
      {{30, 30}, -1},  // left of the text
      {{760, 60}, 2000},
      {{760, 47 + 430 + 10}, 2002},
      {{790, 60}, -1},
  };
  for (const Row& row : rows)
    EXPECT_EQ(logLineAt(e, row.at), row.part) << row.at.x << "," << row.at.y;
  e.st.persist.config.voice = 0;  // the line's voice switch is off
  EXPECT_EQ(logLineAt(e, Point{100, 30}), -1);
}

TEST_F(LogView, ClickingAVoicedLinePlaysItsVoiceAndAgainStopsIt) {
  int played = -1, stopped = 0;
  bool playing = false;
  InputHooks& h = e.st.input.hooks;
  h.playVoice = [&](Engine&, int voice) {
    played = voice;
    playing = true;
    return true;
  };
  h.channelPlayingOnce = [&](Engine&, int) { return playing; };
  h.stopChannel = [&](Engine&, int) {
    ++stopped;
    playing = false;
  };
  openLog(e);
  e.st.input.mouseX = 100;
  e.st.input.mouseY = 22 + 37 + 5;
  EXPECT_TRUE(logViewRelease(e));
  EXPECT_EQ(played, 5);
  EXPECT_TRUE(logViewRelease(e));
  EXPECT_EQ(stopped, 1);
  e.st.input.mouseY = 22 + 5 * 37 + 5;  // a line without a voice
  EXPECT_FALSE(logViewRelease(e));
}

// Enter and V in the open view speak the voiced line under the pointer, never the story's
// current voice; closing the view waits until the key that closed it is up.
TEST_F(LogView, EnterAndVPlayTheHoveredLineAndClosingWaitsForTheKeys) {
  std::vector<int> played;
  int replays = 0;
  InputHooks& h = e.st.input.hooks;
  h.playVoice = [&](Engine&, int voice) {
    played.push_back(voice);
    return true;
  };
  h.channelPlayingOnce = [](Engine&, int) { return false; };
  h.replayVoice = [&](Engine&) { ++replays; };
  auto key = [this](host::MsgKind kind, int32_t code) {
    host::Message m;
    m.kind = kind;
    m.code = code;
    windowProc(e, m);
  };
  openLog(e);
  e.st.input.mouseX = 100;
  e.st.input.mouseY = 22 + 2 * 37 + 5;  // a line of B
  key(host::MsgKind::KeyDown, host::vk::kReturn);
  key(host::MsgKind::KeyUp, host::vk::kReturn);
  key(host::MsgKind::KeyDown, 'V');
  key(host::MsgKind::KeyUp, 'V');
  e.st.input.mouseY = 22 + 6 * 37 + 5;  // a line of C, silent
  key(host::MsgKind::KeyDown, 'V');
  key(host::MsgKind::KeyUp, 'V');
  EXPECT_EQ(played, (std::vector<int>{5, 5}));
  EXPECT_EQ(replays, 0);

  // Esc is down and its release still waits in the queue: closing takes it before it ends.
  key(host::MsgKind::KeyDown, host::vk::kEscape);
  host::Message up;
  up.kind = host::MsgKind::KeyUp;
  up.code = host::vk::kEscape;
  t.host.postMessage(up);
  h.logClose(e);
  EXPECT_FALSE(v.log_open);
  EXPECT_FALSE(e.st.input.keyDown.test(host::vk::kEscape));
  EXPECT_FALSE(e.st.input.esc_held || e.st.input.cancel_held);
}

TEST_F(LogView, DraggingTheThumbShowsThePageAtItsPlaceAndTheReleaseIsNoClick) {
  openLog(e);
  InputState& in = e.st.input;
  in.mouseX = 760;
  in.mouseY = 47 + 430 + 10;
  in.leftDown = true;
  logViewPointer(e);
  EXPECT_EQ(v.scroll_state, 1);
  in.mouseY -= 430;
  logScrollStep(e);
  EXPECT_EQ(v.log_top, 0);
  EXPECT_EQ(v.thumb_pos, 0);
  in.mouseY += 500;  // past the end: clamped to the last page
  logScrollStep(e);
  EXPECT_EQ(v.log_top, 10);
  in.leftDown = false;
  in.click_flag = true;
  EXPECT_TRUE(logViewRelease(e));
  EXPECT_EQ(v.scroll_state, 0);
  EXPECT_FALSE(in.click_flag);
}

TEST_F(LogView, AnArrowAreaPagesAtOnceThenAfter600msThenEvery40ms) {
  // Three more pages so that paging has room: the view's range grows.
  LogStore& log = e.st.text.log;
  for (int i = 0; i < 4; ++i) addPage(log, 8);
  e.st.text.windows[0].pageStart = log.log_write;
  openLog(e);
  int top = v.log_top;
  InputState& in = e.st.input;
  in.mouseX = 760;
  in.mouseY = 50;  // above the thumb
  in.leftDown = true;
  logViewPointer(e);
  EXPECT_EQ(v.scroll_state, 2);
  int afterFirst = v.log_top;
  EXPECT_NE(afterFirst, top);
  t.host.sleepMs(599);
  logScrollStep(e);
  EXPECT_EQ(v.log_top, afterFirst);
  t.host.sleepMs(1);
  logScrollStep(e);
  int afterSecond = v.log_top;
  EXPECT_NE(afterSecond, afterFirst);
  t.host.sleepMs(39);
  logScrollStep(e);
  EXPECT_EQ(v.log_top, afterSecond);
}

}  // namespace
}  // namespace pendrelo
