/*
 * Turns the game window's key and mouse messages into the input flags in e.st.input that the waits
 * read. inputMessage sorts messages by kind. Key messages go through keyMessage, which always
 * updates the polled key bitsets but passes to keyDown or keyUp only while the window has focus,
 * nothing is hidden and no message box is open. Each mouse message first runs pointerAt, so the
 * position and hit zone are current before the button handlers test overChoiceBox. decodeWheel is
 * called separately for every message.
 */
#include "input/window_input.h"

#include "core/engine.h"
#include "input/choice.h"
#include "input/key_waits.h"
#include "input/message_box.h"
#include "input/skip.h"

namespace pendrelo {
namespace {

namespace vk = host::vk;
using host::MsgKind;

// Value of the config's mouse setting that swaps when the right button counts as cancel (see
// rightButton).
constexpr int kMouseClick = 1;
constexpr int32_t kKeyV = 'V';
// The values hitZone returns; hit_zone keeps the last one so pointerAt can see the pointer leave
// the window.
constexpr int kZoneOutside = -1, kZoneElsewhere = 0, kZoneChoice = 2, kZoneWindow = 3,
              kZoneMessageBox = 5;

bool overChoiceBox(Engine& e) {
  return e.st.input.hit_zone == kZoneChoice;
}

// Releasing a key that advances text ends skip mode, unless the pointer rests on the choices.
void skipOffUnlessOverChoice(Engine& e) {
  if (!overChoiceBox(e)) stopSkip(e);
}

void keyDown(Engine& e, int32_t key) {
  InputState& in = e.st.input;
  const InputHooks& h = in.hooks;
  switch (key) {
    case vk::kReturn:
      in.enter_held = true;
      break;
    case vk::kControl:
      // Ctrl only starts a skip while a choice box state is set; its release clears ctrl_skip
      // whatever the state.
      if (in.choice.boxState != 0) in.ctrl_skip = true;
      break;
    case vk::kEscape:
      in.esc_held = in.cancel_held = true;
      break;
    case vk::kSpace:
      in.space_held = true;
      break;
    case vk::kPrior:
      // Page Up goes straight to the hook and sets no held flag, unlike Page Down's hook, which
      // also needs the log view open.
      if (h.logOpenOrScrollUp != nullptr) h.logOpenOrScrollUp(e);
      break;
    case vk::kNext:
      if (logViewOpen(e) && h.logPageDown != nullptr) h.logPageDown(e);
      break;
    case vk::kEnd:
      in.end_held = true;
      minimiseWindow(e);
      break;
    case vk::kHome:
      in.home_held = true;
      hideWindowsUntilInput(e);
      break;
    case kKeyV:
      if (h.replayVoice != nullptr) h.replayVoice(e);
      break;
    case vk::kNumpad0:
      in.esc_held = in.keypad0_held = in.cancel_held = true;
      break;
    default:
      break;
  }
}

void keyUp(Engine& e, int32_t key) {
  InputState& in = e.st.input;
  switch (key) {
    case vk::kReturn:
      in.enter_held = false;
      skipOffUnlessOverChoice(e);
      break;
    case vk::kControl:
      in.ctrl_skip = false;
      skipOffUnlessOverChoice(e);
      if (in.choice.boxState == 0 && !in.hiddenUntilInput) redrawSystemButtons(e);
      break;
    case vk::kEscape:
      in.esc_held = in.cancel_held = false;
      skipOffUnlessOverChoice(e);
      break;
    case vk::kSpace:
      in.space_held = false;
      skipOffUnlessOverChoice(e);
      break;
    case vk::kPrior:
      in.page_up_held = false;
      break;
    case vk::kNext:
      in.page_down_held = false;
      break;
    case vk::kEnd:
      in.end_held = false;
      break;
    case vk::kHome:
      in.home_held = false;
      break;
    case vk::kNumpad0:
      in.esc_held = in.keypad0_held = in.cancel_held = false;
      skipOffUnlessOverChoice(e);
      break;
    default:
      break;
  }
}

void keyMessage(Engine& e, const host::Message& m, bool down) {
  InputState& in = e.st.input;
  // The code indexes the key bitsets, so anything outside 0..255 is dropped before any flag
  // changes.
  if (m.code < 0 || m.code > 255) return;
  auto key = static_cast<size_t>(m.code);
  // The polled state follows every message; the flags only count for the focused window.
  if (down) in.keyPressedSince.set(key);  // auto-repeat counts as another press
  in.keyDown.set(key, down);
  if (!windowFocused(e) || in.hiddenUntilInput || in.messageBoxOpen) return;
  if (down)
    keyDown(e, m.code);
  else
    keyUp(e, m.code);
}

void leftDown(Engine& e) {
  InputState& in = e.st.input;
  in.leftDown = true;
  // A new press clears the flag, so a swallowed release only happens when the flag is set between
  // this press and its release.
  in.ignore_next_click = false;
  if (in.messageBoxOpen) return;
  in.click_flag = false;
  if (!overChoiceBox(e)) redrawSystemButtons(e);
}

void leftUp(Engine& e, const host::Message& m) {
  InputState& in = e.st.input;
  in.leftDown = false;
  if (in.ignore_next_click) {
    in.ignore_next_click = false;
    return;
  }
  // Set on every release that is not swallowed, even with a message box open.
  in.left_clicks = 3;
  if (in.messageBoxOpen) return;
  in.click_flag = true;
  // In these cases click_flag stays true and the system buttons never see the click. Otherwise a
  // hook that claims it clears the flag, so the waits do not also take it as an advance.
  if (in.selectionMode == kSelectButtons || in.hiddenUntilInput || overChoiceBox(e)) return;
  if (in.hooks.systemButtonsClick != nullptr && in.hooks.systemButtonsClick(e, m.x, m.y))
    in.click_flag = false;
}

void rightButton(Engine& e, bool down) {
  InputState& in = e.st.input;
  bool mouseClicks = e.st.persist.config.mouse == kMouseClick;
  in.rightDown = down;
  if (!down) in.right_clicks = 3;
  // With mouse == 1, cancel is held from the release until the next press. Otherwise it is held
  // only while the button is down: press gives true, release gives false.
  in.cancel_held = down ? !mouseClicks : mouseClicks;
  // Either edge of the right button ends skip and auto mode.
  stopSkip(e);
  stopAuto(e);
}

void pointerAt(Engine& e, const host::Message& m) {
  InputState& in = e.st.input;
  in.mouseX = m.x;
  in.mouseY = m.y;
  int zone = hitZone(e, m.x, m.y);
  // Only the move from inside to outside drops cancel and skip; later moves outside do nothing
  // more.
  if (zone == kZoneOutside && in.hit_zone != kZoneOutside) {
    // The pointer left the window.
    in.cancel_held = false;
    stopSkip(e);
  }
  in.hit_zone = zone;
}

}  // namespace

void decodeWheel(Engine& e, const host::Message& m) {
  if (m.kind != MsgKind::MouseWheel) {
    e.st.input.wheel = -1;
    return;
  }
  // The wheel delta is read as signed 16 bits. For example, 0xFF88 (-120) gives 0, and 120 or 0
  // gives 1.
  e.st.input.wheel = static_cast<int16_t>(m.code) >= 0 ? 1 : 0;
}

int hitZone(Engine& e, int x, int y) {
  if (x < 0 || y < 0 || x >= e.st.shell.clientWidth || y >= e.st.shell.clientHeight)
    return kZoneOutside;
  // An open message box claims every point in the client area, so choice box and window tests are
  // skipped.
  if (e.st.input.messageBoxOpen) return kZoneMessageBox;
  if (choiceBoxHit(e, x, y)) return kZoneChoice;
  auto inWindow = e.st.input.hooks.pointInMessageWindow;
  if (inWindow != nullptr && inWindow(e, x, y)) return kZoneWindow;
  return kZoneElsewhere;
}

bool inputMessage(Engine& e, const host::Message& m) {
  switch (m.kind) {
    case MsgKind::KeyDown:
      keyMessage(e, m, true);
      return true;
    case MsgKind::KeyUp:
      keyMessage(e, m, false);
      return true;
    case MsgKind::MouseMove:
      pointerAt(e, m);
      if (!e.st.input.hiddenUntilInput && !e.st.input.messageBoxOpen) redrawSystemButtons(e);
      tooltipPointerMoved(e);
      return true;
    case MsgKind::LButtonDown:
      pointerAt(e, m);
      leftDown(e);
      return true;
    case MsgKind::LButtonUp:
      pointerAt(e, m);
      leftUp(e, m);
      return true;
    case MsgKind::RButtonDown:
      pointerAt(e, m);
      rightButton(e, true);
      return true;
    case MsgKind::RButtonUp:
      pointerAt(e, m);
      rightButton(e, false);
      return true;
    // Consumed here with no effect; its direction comes from decodeWheel.
    case MsgKind::MouseWheel:
      return true;
    default:
      return false;
  }
}

}  // namespace pendrelo
