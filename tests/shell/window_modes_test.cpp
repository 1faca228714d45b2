// The window's two modes, the full-screen menu strip, the full-screen minimise and restore,
// the session lock and the cursor, driven through the window procedure as the host delivers
// its messages.
#include "core/window_modes.h"

#include <gtest/gtest.h>

#include "core/menus.h"
#include "core/pump.h"
#include "input/input_state.h"
#include "input/key_waits.h"
#include "shell/window_proc.h"
#include "support/engine_fixture.h"
#include "vm/opcode_table.h"
#include "vm/system_screen.h"

namespace pendrelo {
namespace {

using host::MsgKind;
using testing::TestEngine;

host::Message message(MsgKind kind, int32_t code = 0, int32_t param = 0) {
  host::Message m;
  m.kind = kind;
  m.code = code;
  m.param = param;
  return m;
}

void send(Engine& e, MsgKind kind, int32_t code = 0, int32_t param = 0) {
  windowProc(e, message(kind, code, param));
}

void altReturn(Engine& e) {
  send(e, MsgKind::SysKeyDown, host::vk::kReturn);
}

// Pumps for ms of virtual time, one millisecond a step, as the waits do.
void pumpFor(TestEngine& t, uint32_t ms) {
  for (uint32_t i = 0; i < ms; ++i) {
    t.host.sleepMs(1);
    pumpMessages(t.e());
  }
}

void windowAt(Engine& e, int x, int y) {
  createMainMenu(e);
  e.st.persist.config.winxm = e.st.persist.config.winx = x;
  e.st.persist.config.winym = e.st.persist.config.winy = y;
  applyWindowMode(e);
}

TEST(WindowModes, AltReturnSwitchesToFullScreenAndBackToTheSamePlace) {
  TestEngine t;
  Engine& e = t.e();
  windowAt(e, 120, 80);
  EXPECT_TRUE(e.st.shell.menuBarShown);
  ASSERT_FALSE(t.host.menuBar().empty());

  altReturn(e);
  EXPECT_TRUE(e.st.shell.fullScreen);
  EXPECT_TRUE(t.host.fullScreen());
  EXPECT_FALSE(e.st.shell.menuBarShown);
  EXPECT_EQ(e.st.shell.windows_hidden, 0);
  // In full screen the window sits at the screen's corner; that is not the place to go back to.
  host::Message moved = message(MsgKind::Move);
  windowProc(e, moved);
  EXPECT_EQ(e.st.persist.config.winxm, 0);

  altReturn(e);
  EXPECT_FALSE(e.st.shell.fullScreen);
  EXPECT_FALSE(t.host.fullScreen());
  EXPECT_TRUE(e.st.shell.menuBarShown);
  EXPECT_EQ(e.st.persist.config.winxm, 120);
  EXPECT_EQ(e.st.persist.config.winym, 80);
  EXPECT_EQ(e.st.persist.config.winx, 120);
}

TEST(WindowModes, ARefusedSwitchLeavesTheWindowAsItWas) {
  TestEngine t;
  Engine& e = t.e();
  windowAt(e, 10, 10);
  t.host.failFullScreen(true);
  altReturn(e);
  EXPECT_FALSE(e.st.shell.fullScreen);
  EXPECT_TRUE(e.st.shell.menuBarShown);
  EXPECT_EQ(e.st.shell.windows_hidden, 0);

  // A full screen asked for at start-up that cannot be had leaves a window with its bar.
  e.st.shell.fullScreen = true;
  applyWindowMode(e);
  EXPECT_FALSE(e.st.shell.fullScreen);
  EXPECT_TRUE(e.st.shell.menuBarShown);
}

TEST(WindowModes, AltReturnIsIgnoredWhileMinimisedOrInADemoSection) {
  for (int which = 0; which < 2; ++which) {
    TestEngine t;
    Engine& e = t.e();
    windowAt(e, 0, 0);
    (which == 0 ? e.st.shell.minimised : e.st.shell.demoSection) = true;
    altReturn(e);
    EXPECT_FALSE(e.st.shell.fullScreen) << which;
  }
}

TEST(WindowModes, TheMaximiseBoxEntersFullScreenAndDropsTheQueuedClicks) {
  TestEngine t("0 click 100 100\n");
  Engine& e = t.e();
  windowAt(e, 0, 0);
  t.host.sleepMs(1);  // the click is queued now
  send(e, MsgKind::SizeMaximised);
  EXPECT_TRUE(e.st.shell.fullScreen);
  EXPECT_TRUE(e.st.input.ignore_next_click);
  host::Message m;
  EXPECT_FALSE(t.host.takeMessage(m, 0) && m.kind == MsgKind::LButtonUp);
}

// The configuration screen lays itself out again after a switch: its selection ends with 9
// after entering full screen and 10 after leaving it, and bits 12-15 of word 10 say so.
TEST(WindowModes, ASwitchEndsTheConfigurationScreensSelection) {
  struct Row {
    int block, selection;
    int result;  // -1: the selection goes on
  } rows[] = {
      {kConfigScreenBlock, kSelectButtons, 9},
      {kConfigScreenBlock, kSelectNone, -1},
      {10, kSelectButtons, -1},
  };
  for (const Row& row : rows) {
    TestEngine t;
    Engine& e = t.e();
    windowAt(e, 0, 0);
    e.st.vm.currentScenario = row.block;
    e.st.input.selectionMode = row.selection;
    enterFullScreen(e);
    EXPECT_EQ(e.st.input.modeSwitchResult, row.result) << row.block;
    EXPECT_EQ(e.st.vm.scenarioWords[10] >> 12, row.result < 0 ? 0 : 1) << row.block;
    if (row.result < 0) continue;
    e.st.input.modeSwitchResult = -1;
    leaveFullScreen(e);
    EXPECT_EQ(e.st.input.modeSwitchResult, 10);
  }
}

TEST(WindowModes, FullScreenMinimiseAndRestoreWaitUntilTheRequestHasSettled) {
  TestEngine t;
  Engine& e = t.e();
  windowAt(e, 0, 0);
  enterFullScreen(e);
  postOwnModeMessage(e, kOwnMinimise);
  pumpFor(t, kOwnModeSettleMs - 20);
  EXPECT_EQ(e.st.shell.windows_hidden, 2);
  EXPECT_FALSE(t.host.windowStatus().minimised);
  pumpFor(t, 40);
  EXPECT_EQ(e.st.shell.windows_hidden, 1);
  EXPECT_TRUE(t.host.windowStatus().minimised);

  // Coming back to the window asks for the restore, which waits the same way.
  send(e, MsgKind::Activate);
  pumpFor(t, 20);
  EXPECT_EQ(e.st.shell.windows_hidden, 2);
  pumpFor(t, kOwnModeSettleMs);
  EXPECT_EQ(e.st.shell.windows_hidden, 0);
  EXPECT_FALSE(t.host.windowStatus().minimised);
}

TEST(WindowModes, LosingTheFocusInFullScreenMinimisesOnlyAQuietGame) {
  struct Row {
    const char* what;
    void (*set)(Engine&);
    bool minimises;
  } rows[] = {
      {"in the story", [](Engine&) {}, true},
      {"before the story", [](Engine& e) { e.st.shell.inGame = false; }, false},
      {"while asking", [](Engine& e) { e.st.shell.runState = kConfirming; }, false},
      {"in a demo section", [](Engine& e) { e.st.shell.demoSection = true; }, false},
      {"in a window", [](Engine& e) { leaveFullScreen(e); }, false},
  };
  for (const Row& row : rows) {
    TestEngine t;
    Engine& e = t.e();
    windowAt(e, 0, 0);
    enterFullScreen(e);
    e.st.shell.inGame = true;
    row.set(e);
    send(e, MsgKind::AppDeactivate);
    pumpFor(t, kOwnModeSettleMs + 10);
    EXPECT_EQ(t.host.windowStatus().minimised, row.minimises) << row.what;
  }
}

// The nesting of locks in a window is the sound tests'
// (Music.ASessionLockSilencesUntilTheLastUnlock).
TEST(WindowModes, ASessionLockInFullScreenMinimisesAndTheUnlockRestores) {
  TestEngine t;
  Engine& e = t.e();
  windowAt(e, 0, 0);
  enterFullScreen(e);
  send(e, MsgKind::Session, 7);
  EXPECT_TRUE(t.host.windowStatus().minimised);
  send(e, MsgKind::Session, 8);
  pumpFor(t, kOwnModeSettleMs + 10);
  EXPECT_FALSE(t.host.windowStatus().minimised);
  EXPECT_EQ(e.st.shell.windows_hidden, 0);
}

TEST(WindowModes, TheFullScreenStripShowsAtTheTopEdgeOnlyWhenTheGameIsQuiet) {
  struct Row {
    const char* what;
    void (*set)(Engine&);
    bool atTop;
    bool shown;
  } rows[] = {
      {"top edge", [](Engine&) {}, true, true},
      {"below the top", [](Engine&) {}, false, false},
      {"demo section", [](Engine& e) { e.st.shell.demoSection = true; }, true, false},
      {"start switch pending", [](Engine& e) { e.st.shell.startMode = 2; }, true, false},
      {"windows hidden", [](Engine& e) { e.st.shell.windows_hidden = 1; }, true, false},
      {"skip mode", [](Engine& e) { e.st.input.skip_mode = true; }, true, false},
      {"skip mode over a movie",
       [](Engine& e) {
         e.st.input.skip_mode = true;
         e.st.movie.moviePlaying = true;
       },
       true, true},
      {"button held", [](Engine& e) { e.st.input.leftDown = true; }, true, false},
      {"button held over a choice",
       [](Engine& e) {
         e.st.input.leftDown = true;
         e.st.input.choice.boxState = 0;
       },
       true, true},
      {"message box drawn", [](Engine& e) { e.st.input.box.box_mode = 2; }, true, false},
  };
  for (const Row& row : rows) {
    TestEngine t;
    Engine& e = t.e();
    windowAt(e, 0, 0);
    enterFullScreen(e);
    e.st.shell.startMode = 0;
    row.set(e);
    send(e, MsgKind::MouseMove, 0, row.atTop ? 1 : 0);
    EXPECT_EQ(e.st.shell.menuBarShown, row.shown) << row.what;
    EXPECT_EQ(t.host.menuStripShown(), row.shown) << row.what;
    if (!row.shown) continue;
    // The next move over the picture takes it away again.
    send(e, MsgKind::MouseMove, 0, 0);
    EXPECT_FALSE(t.host.menuStripShown()) << row.what;
  }
}

TEST(WindowModes, ChoosingAnItemFromTheFullScreenStripHidesIt) {
  TestEngine t;
  Engine& e = t.e();
  windowAt(e, 0, 0);
  enterFullScreen(e);
  e.st.shell.startMode = 0;
  send(e, MsgKind::MouseMove, 0, 1);
  ASSERT_TRUE(t.host.menuStripShown());
  send(e, MsgKind::Command, menu::kQuit);
  EXPECT_FALSE(t.host.menuStripShown());
  EXPECT_EQ(e.st.shell.runState, kConfirming);
}

TEST(Cursor, FollowsSkipAndAutoModeAndHidesForDemoSectionsInFullScreen) {
  struct Row {
    bool skip, autoMode;
    int asked;
    host::CursorShape shape;
  } rows[] = {
      {false, false, kCursorByMode, host::CursorShape::Normal},
      {false, true, kCursorByMode, host::CursorShape::Auto},
      {true, true, kCursorByMode, host::CursorShape::Skip},
      {true, false, kCursorWait, host::CursorShape::Wait},
  };
  for (const Row& row : rows) {
    TestEngine t;
    Engine& e = t.e();
    e.st.input.skip_mode = row.skip;
    e.st.input.auto_mode = row.autoMode;
    setCursor(e, row.asked);
    EXPECT_EQ(t.host.cursor(), row.shape);
  }

  TestEngine t;
  Engine& e = t.e();
  windowAt(e, 0, 0);
  Operands ops{};
  cmdDemoBegin(e, ops);
  EXPECT_TRUE(t.host.cursorShown()) << "a window keeps its cursor";
  cmdDemoEnd(e, ops);
  enterFullScreen(e);
  cmdDemoBegin(e, ops);
  EXPECT_FALSE(t.host.cursorShown());
  cmdDemoEnd(e, ops);
  EXPECT_TRUE(t.host.cursorShown());
}

// The windows hidden for a look at the picture hide the pointer in full screen only; a switch
// while they are hidden follows the new mode, and the pointer comes back with the windows.
TEST(Cursor, HidingTheWindowsHidesThePointerInFullScreenWhicheverModeItStartedIn) {
  for (bool startFull : {false, true}) {
    TestEngine t("100 down Alt+Return\n120 up Alt+Return\n300 click 5 5\n");
    Engine& e = t.e();
    t.host.createWindow({});
    windowAt(e, 0, 0);
    if (startFull) enterFullScreen(e);
    e.st.input.hooks.messageWindowVisible = [](Engine&) { return true; };
    static bool hiddenInFullScreen;
    hiddenInFullScreen = false;
    e.st.input.hooks.stageUpdate = [](Engine& e) {
      if (e.st.shell.fullScreen && e.st.shell.pictureView && !e.st.shell.cursorVisible)
        hiddenInFullScreen = true;
    };
    hideWindowsUntilInput(e);
    EXPECT_NE(e.st.shell.fullScreen, startFull);
    EXPECT_EQ(hiddenInFullScreen, true) << "started in full screen: " << startFull;
    EXPECT_TRUE(t.host.cursorShown()) << "started in full screen: " << startFull;
  }
}

}  // namespace
}  // namespace pendrelo
