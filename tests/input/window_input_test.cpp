/*
 * Drives windowProc with hand-built host messages and checks the InputState flags it raises and
 * drops for keys, the wheel and the mouse buttons, then runs the key waits against a scripted
 * input timeline. Each test builds its own InputEngine, so no flag carries over from one test to
 * the next.
 */
#include "input/window_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/key_waits.h"
#include "input/skip.h"
#include "input_fixture.h"
#include "shell/window_proc.h"

namespace pendrelo {
namespace {

using host::Message;
using host::MsgKind;
using testing::InputEngine;
namespace vk = host::vk;

// Sets only kind and code; the wheel tests put the wheel delta in code too.
Message key(MsgKind kind, int code) {
  Message m;
  m.kind = kind;
  m.code = code;
  return m;
}

Message at(MsgKind kind, int x, int y) {
  Message m;
  m.kind = kind;
  m.x = x;
  m.y = y;
  return m;
}

TEST(KeyFlags, KeysRaiseAndDropTheirFlags) {
  struct Row {
    int key;
    // A pointer to member, so one row can name any held flag, which is read through
    // t.in().*row.flag.
    bool InputState::*flag;
    bool alsoCancel;
  } rows[] = {
      {vk::kReturn, &InputState::enter_held, false},
      {vk::kSpace, &InputState::space_held, false},
      {vk::kEscape, &InputState::esc_held, true},
      {vk::kNumpad0, &InputState::keypad0_held, true},
      {vk::kNumpad0, &InputState::esc_held, true},
  };
  // Numpad 0 has two rows because one press raises both keypad0_held and esc_held; each release
  // must also drop cancel_held.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    InputEngine t;
    windowProc(t.e(), key(MsgKind::KeyDown, row.key));
    EXPECT_TRUE(t.in().*row.flag);
    EXPECT_EQ(t.in().cancel_held, row.alsoCancel);
    windowProc(t.e(), key(MsgKind::KeyUp, row.key));
    EXPECT_FALSE(t.in().*row.flag);
    EXPECT_FALSE(t.in().cancel_held);
  }
}

TEST(KeyFlags, ReleasingAnAdvanceKeyEndsSkipUnlessOverTheChoices) {
  InputEngine t;
  t.in().skip_mode = true;
  // With hit_zone 2, releasing Return keeps skip mode; only the release of Space at hit_zone 0
  // ends it.
  t.in().hit_zone = 2;
  windowProc(t.e(), key(MsgKind::KeyUp, vk::kReturn));
  EXPECT_TRUE(t.in().skip_mode);
  t.in().hit_zone = 0;
  windowProc(t.e(), key(MsgKind::KeyUp, vk::kSpace));
  EXPECT_FALSE(t.in().skip_mode);
}

TEST(KeyFlags, CtrlSkipsOnlyWithoutAChoiceBox) {
  InputEngine t;
  // boxState 0 leaves ctrl_skip unset and boxState 2 sets it; the release then clears both
  // ctrl_skip and keyHeld.
  t.in().choice.boxState = 0;
  windowProc(t.e(), key(MsgKind::KeyDown, vk::kControl));
  EXPECT_FALSE(t.in().ctrl_skip);
  t.in().choice.boxState = 2;
  windowProc(t.e(), key(MsgKind::KeyDown, vk::kControl));
  EXPECT_TRUE(t.in().ctrl_skip);
  EXPECT_TRUE(keyHeld(t.e(), vk::kControl));
  windowProc(t.e(), key(MsgKind::KeyUp, vk::kControl));
  EXPECT_FALSE(t.in().ctrl_skip);
  EXPECT_FALSE(keyHeld(t.e(), vk::kControl));
}

TEST(KeyFlags, EndMinimisesAndFocusLossDropsTheKeys) {
  InputEngine t;
  t.in().auto_mode = true;
  windowProc(t.e(), key(MsgKind::KeyDown, vk::kEnd));
  EXPECT_TRUE(t.t.host.windowStatus().minimised);
  EXPECT_FALSE(t.in().auto_mode);
  windowProc(t.e(), key(MsgKind::KeyDown, vk::kReturn));
  // Losing focus drops a key that was held down and never got a matching key-up.
  windowProc(t.e(), key(MsgKind::KillFocus, 0));
  EXPECT_FALSE(t.in().enter_held);
}

TEST(Wheel, EveryMessageDecodesTheWheel) {
  InputEngine t;
  // 120 gives 1, -240 then gives 0, and a timer message with no wheel data gives -1, so wheel is
  // recomputed on every message, not only on wheel messages.
  windowProc(t.e(), key(MsgKind::MouseWheel, 120));
  EXPECT_EQ(t.in().wheel, 1);
  windowProc(t.e(), key(MsgKind::MouseWheel, -240));
  EXPECT_EQ(t.in().wheel, 0);
  windowProc(t.e(), key(MsgKind::Timer, 1));
  EXPECT_EQ(t.in().wheel, -1);
}

TEST(MouseFlags, LeftReleaseClicksUnlessTheClickIsIgnored) {
  InputEngine t;
  windowProc(t.e(), at(MsgKind::LButtonDown, 10, 10));
  EXPECT_TRUE(t.in().leftDown);
  windowProc(t.e(), at(MsgKind::LButtonUp, 10, 10));
  EXPECT_TRUE(t.in().click_flag);
  EXPECT_EQ(t.in().left_clicks, 3);
  // After the flush, the next release raises no click, and ignore_next_click is clear once that
  // release has been taken.
  flushMouseInput(t.e());
  EXPECT_FALSE(t.in().click_flag);
  windowProc(t.e(), at(MsgKind::LButtonUp, 10, 10));
  EXPECT_FALSE(t.in().click_flag);
  EXPECT_FALSE(t.in().ignore_next_click);
}

TEST(MouseFlags, SystemButtonsMayTakeTheClick) {
  InputEngine t;
  t.in().hooks.systemButtonsClick = [](Engine&, int x, int) { return x > 700; };
  windowProc(t.e(), at(MsgKind::LButtonUp, 750, 300));
  EXPECT_FALSE(t.in().click_flag);
  windowProc(t.e(), at(MsgKind::LButtonUp, 100, 300));
  EXPECT_TRUE(t.in().click_flag);
}

TEST(MouseFlags, RightButtonFollowsTheMouseSetting) {
  for (int mouse : {1, 3}) {
    SCOPED_TRACE(mouse);
    InputEngine t;
    t.e().st.persist.config.mouse = mouse;
    windowProc(t.e(), at(MsgKind::RButtonDown, 10, 10));
    // Setting 1 raises cancel on release rather than on press; setting 3 holds it while the button
    // is down.
    EXPECT_EQ(t.in().cancel_held, mouse != 1);
    windowProc(t.e(), at(MsgKind::RButtonUp, 10, 10));
    EXPECT_EQ(t.in().cancel_held, mouse == 1);
    EXPECT_EQ(t.in().right_clicks, 3);
  }
}

TEST(MouseFlags, ARightPressDuringSkipOnlyStopsTheSkip) {
  InputEngine t;
  t.in().skip_mode = true;
  windowProc(t.e(), at(MsgKind::RButtonDown, 10, 10));
  EXPECT_FALSE(t.in().skip_mode);
  EXPECT_FALSE(t.in().cancel_held);
}

TEST(MouseFlags, LeavingTheWindowDropsCancelAndSkip) {
  InputEngine t;
  // A move inside comes first, so the move to x -5 leaves the window and sets hit_zone to -1.
  windowProc(t.e(), at(MsgKind::MouseMove, 10, 10));
  t.in().cancel_held = t.in().skip_mode = true;
  windowProc(t.e(), at(MsgKind::MouseMove, -5, 10));
  EXPECT_EQ(t.in().hit_zone, -1);
  EXPECT_FALSE(t.in().cancel_held);
  EXPECT_FALSE(t.in().skip_mode);
}

TEST(KeyWaits, WaitKeysReleasedWaitsForTheKeyUp) {
  InputEngine t("100 down Return\n300 up Return\n");
  while (!keyHeld(t.e(), vk::kReturn)) waitAnyInput(t.e(), false);
  // Called once the key-down at 100 has been seen, so only the key-up at 300 can end the wait.
  waitKeysReleased(t.e(), false, false, false);
  EXPECT_GE(t.now(), 300u);
  EXPECT_FALSE(t.in().enter_held);
}

TEST(KeyWaits, ArrowWaitReportsTheArrow) {
  InputEngine t("100 down Left\n110 up Left\n");
  EXPECT_EQ(waitAnyInputOrArrow(t.e()), 37);
  InputEngine u("100 click 5 5\n");
  EXPECT_EQ(waitAnyInputOrArrow(u.e()), 40);
}

// While the windows are hidden the window shows the picture alone (mainbuf, without the
// overlay, the choice box or the buttons).
TEST(KeyWaits, HomeHidesTheWindowsUntilTheNextInput) {
  // windowProc runs the hidden-windows wait itself: the dump at 300 samples pictureView while the
  // windows are hidden, and the click at 500 ends the wait before windowProc returns.
  InputEngine t("120 up Home\n300 dump during\n500 click 5 5\n");
  std::vector<bool> windowShows;
  t.in().hooks.showMessageWindows = [&](Engine&, bool show) { windowShows.push_back(show); };
  bool pictureViewDuring = false;
  t.t.host.setDumpHandler(
      [&](const std::string&) { pictureViewDuring = t.e().st.shell.pictureView; });
  windowProc(t.e(), key(MsgKind::KeyDown, vk::kHome));
  EXPECT_TRUE(pictureViewDuring);
  EXPECT_FALSE(t.e().st.shell.pictureView);
  EXPECT_GE(t.now(), 500u);
  EXPECT_EQ(windowShows, (std::vector<bool>{false, true}));
  EXPECT_FALSE(t.in().hiddenUntilInput);
  EXPECT_EQ(t.e().st.shell.windows_hidden, 0);
}

}  // namespace
}  // namespace pendrelo
