/*
 * Tests the main loop's single step, message pumping, the frame timer, the random generator and
 * command-line parsing, each against a scripted TestEngine. Scripts given to TestEngine supply
 * answers to boxes and timed input, and the host records every box shown. A pending request waits
 * in runState kConfirming until the next pumpStep shows its box and acts on the answer. Virtual
 * time moves only through sleepMs, so timer counts and run limits are exact.
 */
#include "core/pump.h"

#include <gtest/gtest.h>

#include "graphics/graphics_startup.h"
#include "shell/command_line.h"
#include "shell/window_proc.h"
#include "support/engine_fixture.h"
#include "text/message_window.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

using testing::TestEngine;

// One table case: the request, the scripted answer, then the runState, pumpStep result and
// exitConfirmed that should follow, and the box text expected.
struct ConfirmRow {
  int request;
  const char* answer;
  int expectedRunState;
  int expectedPump;
  bool exitConfirmed;
  const char* text;
};

TEST(PumpStep, ConfirmsEveryKindOfRequest) {
  const ConfirmRow rows[] = {
      {kRequestQuit, "yes", kEnding, 0, true, "ゲームを終了します。よろしいですか？"},
      {kRequestQuit, "no", kRunning, 1, false, "ゲームを終了します。よろしいですか？"},
      {kRequestMainMenu, "yes", kEnding, 0, false, "メインメニューに戻ります。よろしいですか？"},
      {kRequestMainMenu, "no", kRunning, 1, false, "メインメニューに戻ります。よろしいですか？"},
      {kRequestExtraMenu, "yes", kEnding, 0, false,
       "エクストラメニューに戻ります。よろしいですか？"},
      {kRequestSceneMenu, "yes", kEnding, 0, false,
       "シーンモードメニューに戻ります。よろしいですか？"},
      {kRequestStaffRoom, "yes", kEnding, 0, false,
       "スタッフルームメニューに戻ります。\nよろしいですか？"},
      {kRequestStaffRoom, "no", kRunning, 1, false,
       "スタッフルームメニューに戻ります。\nよろしいですか？"},
      {kRequestSkipMovie, "yes", kMovieSkipConfirmed, 1, false, "ムービーをスキップしますか？"},
      {kRequestSkipMovie, "no", kRunning, 1, false, "ムービーをスキップしますか？"},
  };
  // Each row gets a fresh engine, so no box or state carries over between rows.
  for (const ConfirmRow& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " " + row.answer);
    // The script answers the one box this step shows.
    TestEngine t(std::string("answer ") + row.answer + "\n");
    t.host.createWindow({});
    ASSERT_TRUE(createNamedBuffers(t.e()));
    t.e().st.vm.currentScenario = 10;  // a block that keeps read marks
    t.e().st.vm.currentLabel = 3;
    showWindow(t.e(), 0);
    t.e().st.shell.runState = kConfirming;
    t.e().st.shell.pendingRequest = row.request;
    // A "yes" makes the step return 0 unless the request is a movie skip; every "no" and every
    // skip returns 1.
    EXPECT_EQ(pumpStep(t.e()), row.expectedPump);
    // Every "yes" leaves the current text read; a confirmed quit also hides the windows.
    bool yes = std::string(row.answer) == "yes";
    EXPECT_EQ(textMarkedRead(t.e()), yes);
    EXPECT_EQ(isWindowVisible(t.e(), 0), !(yes && row.request == kRequestQuit));
    EXPECT_EQ(t.e().st.shell.runState, row.expectedRunState);
    EXPECT_EQ(t.e().st.shell.exitConfirmed, row.exitConfirmed);
    if (std::string(row.answer) == "no") {
      // After a refusal the pending request reads kRequestQuit whatever was asked, including the
      // menu and skip rows.
      EXPECT_EQ(t.e().st.shell.pendingRequest, kRequestQuit);
    }
    // Exactly one box per step, even for a refused request.
    ASSERT_EQ(t.host.boxes().size(), 1u);
    EXPECT_EQ(t.host.boxes()[0].text, row.text);
  }
}

// When the block changed before the box could be shown, the step goes back to kRunning and shows
// nothing.
TEST(PumpStep, ABlockChangeDropsTheRequestWithoutABox) {
  TestEngine t;
  t.host.createWindow({});
  t.e().st.shell.runState = kConfirming;
  t.e().st.vm.blockChanged = true;
  EXPECT_EQ(pumpStep(t.e()), 1);
  EXPECT_EQ(t.e().st.shell.runState, kRunning);
  EXPECT_TRUE(t.host.boxes().empty());
}

TEST(PumpStep, CloseBoxLeadsToTheQuitConfirmation) {
  // The script posts a close message at 10 ms, so the host clock is advanced to 10 before the
  // first step.
  TestEngine t("10 close\n");
  t.host.createWindow({});
  t.host.sleepMs(10);
  EXPECT_EQ(pumpStep(t.e()), 1);  // takes the close message: a quit request now waits
  EXPECT_EQ(t.e().st.shell.runState, kConfirming);
  EXPECT_EQ(pumpStep(t.e()), 0);  // the box is answered yes
  EXPECT_EQ(t.e().st.shell.runState, kEnding);
  EXPECT_TRUE(t.e().st.shell.exitConfirmed);
}

// Two closes are scripted, but a step that shows a box takes no message. The second close is still
// queued, so only one box appears.
TEST(PumpStep, ClosingWhileARequestWaitsOpensNoSecondBox) {
  TestEngine t("10 close\n10 close\n");
  t.host.createWindow({});
  t.host.sleepMs(10);
  pumpStep(t.e());
  pumpStep(t.e());  // confirms (yes): no message is taken in that step
  EXPECT_EQ(t.host.boxes().size(), 1u);
}

// With no active window, held input flags are cleared so a key or click is not stuck across focus
// loss.
TEST(PumpStep, InactiveWindowForgetsHeldKeys) {
  TestEngine t;
  t.e().st.shell.startMode = 0;  // no window exists: nothing of the process is active
  t.e().st.input.enter_held = true;
  t.e().st.input.click_flag = true;
  EXPECT_EQ(pumpStep(t.e()), 1);
  EXPECT_FALSE(t.e().st.input.enter_held);
  EXPECT_FALSE(t.e().st.input.click_flag);
}

// Once runMs of virtual time has passed, the step ends the run as a confirmed quit without showing
// any box.
TEST(PumpStep, RunLimitActsAsAConfirmedQuit) {
  RunOptions options;
  options.runMs = 100;
  TestEngine t("", options);
  t.host.sleepMs(100);
  EXPECT_EQ(pumpStep(t.e()), 0);
  EXPECT_EQ(t.e().st.shell.runState, kEnding);
  EXPECT_EQ(t.e().st.shell.pendingRequest, kRequestQuit);
  EXPECT_TRUE(t.e().st.shell.exitConfirmed);
}

// takeMessage with code 1128 takes the matching user message even though the close was posted
// first.
TEST(PumpMessages, TakesTheLogScrollRepeatBeforeOlderMessages) {
  TestEngine t;
  host::Message close;
  close.kind = host::MsgKind::Close;
  host::Message repeat;
  repeat.kind = host::MsgKind::User;
  repeat.code = 1128;
  t.host.postMessage(close);
  t.host.postMessage(repeat);
  host::Message taken;
  ASSERT_TRUE(t.host.takeMessage(taken, 1128));
  EXPECT_EQ(taken.kind, host::MsgKind::User);
}

// An empty queue gives 1. Destroy is handled by the first pump and posts Quit, which the second
// pump takes and returns 0 for.
TEST(PumpMessages, ReturnsZeroOnQuitAndOneWhenIdle) {
  TestEngine t;
  EXPECT_EQ(pumpMessages(t.e()), 1);
  t.host.createWindow({});
  t.host.destroyWindow();
  EXPECT_EQ(pumpMessages(t.e()), 1);  // Destroy posts Quit
  EXPECT_EQ(pumpMessages(t.e()), 0);
}

// 1000 one-millisecond pumps at kFrameTimerMs (50) give 1000 / 50 = 20 ticks.
TEST(FrameTimer, CountsTicksEvery50Ms) {
  TestEngine t;
  t.host.setTimer(kFrameTimerId, kFrameTimerMs);
  for (int i = 0; i < 1000; ++i) {
    t.host.sleepMs(1);
    pumpMessages(t.e());
  }
  EXPECT_EQ(t.e().st.shell.ticks, 20u);
}

TEST(Random, FollowsTheTwoWordGenerator) {
  TestEngine t;
  t.e().st.shell.randomState[0] = 0x12345678;
  t.e().st.shell.randomState[1] = 0x9ABCDEF0;
  // t = s0 + s1 + now(0) = 0xACF13568; result = (100 * 0xACF1) >> 16 = 67
  EXPECT_EQ(random(t.e(), 100), 67u);
  EXPECT_EQ(t.e().st.shell.randomState[0], 0x4D5E6F78u);
  // The second word takes the sum t from which the result came.
  EXPECT_EQ(t.e().st.shell.randomState[1], 0xACF13568u);
  for (uint32_t n : {1u, 7u, 65535u, 1000000u}) {
    // Results stay below the smaller of n and 65535, so 1000000 behaves like 65535 here.
    for (int i = 0; i < 200; ++i) EXPECT_LT(random(t.e(), n), std::min(n, 65535u));
  }
  // A zero bound returns zero.
  EXPECT_EQ(random(t.e(), 0), 0u);
}

// Only an exact "/s" or "/b" argument sets the mode. The values "/srv/game", "/build/home" and
// "/srv/b" begin or end like a switch but leave mode 1. With both switches given, the mode is 2.
TEST(CommandLine, StartSwitchesCountOnlyAsWholeArguments) {
  struct Row {
    std::vector<std::string> args;
    int mode;
  } rows[] = {
      {{}, 1},
      {{"/s"}, 2},
      {{"/b"}, 3},
      {{"/b", "/s"}, 2},
      {{"--game", "/srv/game"}, 1},
      {{"--home", "/build/home"}, 1},
      {{"--game", "/srv/b"}, 1},
  };
  for (const Row& row : rows) {
    CommandLine cl = parseCommandLine(row.args);
    EXPECT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_EQ(cl.options.startMode, row.mode);
  }
}

TEST(CommandLine, SwitchesAreOffByDefault) {
  const struct {
    const char* name;
    // A pointer to member lets one loop check each bool switch on RunOptions.
    bool RunOptions::*field;
  } switches[] = {{"--timings", &RunOptions::timings}, {"--spin-waits", &RunOptions::spinWaits}};
  for (const auto& s : switches) {
    SCOPED_TRACE(s.name);
    EXPECT_FALSE(parseCommandLine({"--headless"}).options.*s.field);
    const CommandLine cl = parseCommandLine({s.name, "--game", "/srv/game"});
    EXPECT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_TRUE(cl.options.*s.field);
    EXPECT_EQ(cl.options.gameFolder, "/srv/game");
    // Each switch must also appear in the help text.
    EXPECT_NE(std::string(commandLineHelp()).find(s.name), std::string::npos);
  }
}

TEST(CommandLine, BadArgumentsAreRefused) {
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{"--passes", "0"},
                                             {"--passes"},
                                             {"--frobnicate"},
                                             {"--run-ms", "x"},
                                             {"--audio-out", "a.wav"},
                                             {"--input", "s.txt"}}) {
    // Each argument list must yield a non-empty error, such as a zero or missing passes count, an
    // unknown option or a non-numeric run-ms value.
    EXPECT_FALSE(parseCommandLine(args).error.empty()) << args[0];
  }
}

}  // namespace
}  // namespace pendrelo
