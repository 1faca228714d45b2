/*
 * Runs the text wait at a message end or full page, the pause after a typed character, and the
 * wait-cursor blink. clickWait passes skipped and fast-forwarded text at once; otherwise it
 * repeats ClickWait::pass until a pass says to advance or unwind. Each pass runs one idle wait and
 * stage step, drives the log view, reads the advance and cancel inputs, and checks the auto-mode
 * deadline. The InputState flags are cleared here as they are consumed. clickWait sets
 * cursor_blink to 2, which is what lets blinkWaitCursor toggle the cursor, and leaving the wait
 * sets it back to 0.
 */
#include "input/click_wait.h"

#include <algorithm>

#include "core/engine.h"
#include "core/idle_wait.h"
#include "graphics/compose.h"
#include "input/key_waits.h"
#include "input/skip.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

namespace vk = host::vk;

// Blink period in shell ticks.
constexpr int kBlinkTicks = 10;
constexpr int kCursorBlinking = 2;
// A wheel value of 1 is a turn away from the player, 0 is towards, and -1 means none.
constexpr int kWheelAway = 1, kWheelTowards = 0;

// Outcome of one pass: keep waiting, advance after held keys are released, advance at once without
// that wait, or leave with 0.
enum class Pass { Continue, Advance, AdvanceNow, Unwind };

struct ClickWait {
  Engine& e;
  bool readOK;
  bool deadlineSet = false;
  IdleWait idle{e};

  InputState& in() { return e.st.input; }

  // Step 7: the wheel or the arrows drive the log view; they never advance the text.
  void logKeys(int wheel) {
    const InputHooks& h = in().hooks;
    if (wheel == kWheelAway || keyPressed(e, vk::kUp)) {
      if (h.logOpenOrScrollUp != nullptr) h.logOpenOrScrollUp(e);
    } else if ((wheel == kWheelTowards || keyPressed(e, vk::kDown)) && logViewOpen(e)) {
      if (h.logScrollDown != nullptr) h.logScrollDown(e);
    }
    // The wheel is consumed here; pass keeps its own copy to test for an advance.
    in().wheel = -1;
  }

  // Step 9: the right button and Esc act by the "mouse" setting.
  Pass cancel() {
    InputState& s = in();
    Pass result = Pass::Continue;
    // A cancel during auto or skip mode only stops those modes.
    if (s.auto_mode || s.skip_mode) {
      stopAuto(e);
      stopSkip(e);
      s.skip_mode = s.auto_mode = false;
      redrawSystemButtons(e);
    } else if (logViewOpen(e)) {
      // With the log open, a cancel while the left button is down drops that click; otherwise it
      // closes the log.
      if (s.leftDown)
        s.click_flag = false;
      else if (s.hooks.logClose != nullptr)
        s.hooks.logClose(e);
    } else {
      result = mouseAction();
    }
    s.esc_held = false;
    return result;
  }

  // Setting 1 turns the cancel into a click, seen as an advance on the next pass. Setting 2
  // advances at once, but only for text that counts as read. Settings 3, 4, 5 and 9 hide the
  // windows, minimise, open the log or replay the voice.
  Pass mouseAction() {
    InputState& s = in();
    switch (e.st.persist.config.mouse) {
      case 0:
        s.cancel_held = s.click_flag = false;
        break;
      case 1:
        s.click_flag = true;
        break;
      case 2:
        if (readOK) {
          redrawSystemButtons(e);
          return Pass::AdvanceNow;
        }
        break;
      case 3:
        hideWindowsUntilInput(e);
        break;
      case 4:
        minimiseWindow(e);
        break;
      case 5:
        if (s.hooks.logOpenOrScrollUp != nullptr) s.hooks.logOpenOrScrollUp(e);
        break;
      case 9:
        if (s.hooks.replayVoice != nullptr) s.hooks.replayVoice(e);
        break;
      default:
        break;
    }
    return Pass::Continue;
  }

  // Step 10: auto mode advances once the pause after the voice has run out.
  Pass autoCheck() {
    InputState& s = in();
    const ShellState& sh = e.st.shell;
    if (!s.auto_mode || !deadlineSet || s.messageBoxOpen || s.hiddenUntilInput)
      return Pass::Continue;
    // Minimised or locked sessions and a still-playing voice hold auto mode back even after the
    // deadline.
    if (sh.minimised || sh.session_locked != 0 || sh.ticks < s.auto_deadline) return Pass::Continue;
    return voicePlaying(e) ? Pass::Continue : Pass::Advance;
  }

  Pass pass() {
    InputState& s = in();
    // The auto deadline is started once, at the first pass where no voice plays, so auto mode
    // counts from the end of the voice.
    if (!deadlineSet && !voicePlaying(e)) {
      restartAutoDeadline(e);
      deadlineSet = true;
    }
    if (e.st.vm.fast_forward != 0) return Pass::Advance;
    // Skip advances without waiting for input; for unread text, waitKeysReleased runs first.
    if (skipping(e) && !logViewOpen(e)) {
      if (!readOK) waitKeysReleased(e, true, false, true);
      return Pass::Advance;
    }
    if (!waitPass(e, idle) || takeInterrupt(e)) return Pass::Unwind;
    runStageStep(e, !logViewOpen(e));
    int wheel = s.wheel;
    // While minimised or inactive, only auto mode can advance.
    if (e.st.shell.minimised || !windowActive(e)) return autoCheck();
    logKeys(wheel);
    // An advance input only advances with the log closed; with the log open, it is consumed and
    // the wait goes on.
    if (wheel == kWheelTowards || s.click_flag || s.enter_held || s.space_held) {
      s.click_flag = s.enter_held = false;
      s.wheel = -1;
      if (!logViewOpen(e)) return Pass::Advance;
      return Pass::Continue;
    }
    if (s.cancel_held || s.esc_held) {
      Pass p = cancel();
      if (p != Pass::Continue) return p;
    }
    return autoCheck();
  }
};

// Common exit for an advance. It stops the blink, drops the click, optionally waits out held keys,
// marks the text read unless mid-page, stops the voice and hides the wait cursor.
void leaveClickWait(Engine& e, bool midPage, bool releaseKeys) {
  InputState& in = e.st.input;
  in.cursor_blink = 0;
  in.click_flag = false;
  if (releaseKeys) waitKeysReleased(e, false, true, true);
  if (!midPage) markTextRead(e, true);
  stopVoice(e);
  waitCursorHide(e, true);
}

}  // namespace

bool voiceHoldsText(Engine& e) {
  return e.st.persist.config.wwait != 0 && voicePlaying(e);
}

int clickWait(Engine& e, bool midPage) {
  InputState& in = e.st.input;
  VmState& vm = e.st.vm;
  ClickWait wait{e, messageCountsRead(e)};
  // Read text while skipping is passed at once, unless the engine is resuming to a mark.
  if (!vm.resume_to_mark && wait.readOK && skipping(e)) {
    markTextRead(e, true);
    stopVoice(e);
    return 1;
  }
  if (vm.fast_forward != 0) return 1;
  vm.resume_to_mark = false;
  in.skip_mode = false;  // an unread message ends skip mode
  redrawSystemButtons(e);
  if (e.st.persist.config.mouse == 1) in.cancel_held = false;
  e.st.text.message_in_progress = false;
  in.cursor_blink = kCursorBlinking;
  releaseSceneWorkMemory(e);
  waitKeysReleased(e, false, true, true);
  for (;;) {
    Pass p = wait.pass();
    if (p == Pass::Unwind) {
      in.cursor_blink = 0;
      waitCursorHide(e, false);
      return 0;
    }
    if (p == Pass::Continue) continue;
    // The advance is refused while "wwait" holds the text for the voice.
    if (!midPage && voiceHoldsText(e) && vm.fast_forward == 0 && !skipping(e)) continue;
    // AdvanceNow leaves without the key-release wait.
    leaveClickWait(e, midPage, p == Pass::Advance);
    return 1;
  }
}

int typeDelay(Engine& e, int delayMs) {
  InputState& in = e.st.input;
  const Config& c = e.st.persist.config;
  runStageStep(e, !logViewOpen(e));
  // Advance inputs, or a cancel under mouse setting 1, skip the pause unless the voice holds the
  // text.
  bool fast = in.click_flag || in.enter_held || in.space_held || (in.cancel_held && c.mouse == 1);
  if (!skipping(e) && !(fast && !voiceHoldsText(e))) {
    uint32_t deadline = e.host.nowMs() + static_cast<uint32_t>(std::max(0, delayMs));
    IdleWait idle{e};
    // The signed difference keeps the comparison right across a wrap of the millisecond clock:
    // with deadline 5 and now 0xFFFFFFFE, the difference is -7, so the wait goes on.
    while (static_cast<int32_t>(e.host.nowMs() - deadline) < 0) {
      idle.sleep(deadline);
      // Inputs end the pause early only when the voice is not holding the text.
      if (!voiceHoldsText(e)) {
        if (in.cancel_held && (c.mouse == 1 || c.mouse == 2)) break;
        if (in.click_flag || in.ctrl_skip || in.enter_held || in.space_held) break;
        if (in.cancel_held && c.mouse == 3) hideWindowsUntilInput(e);
        if (in.cancel_held && c.mouse == 4) minimiseWindow(e);
      }
      runStageStep(e, !logViewOpen(e));
      if (!pumpOk(e)) return 0;
    }
  }
  IdleWait idle{e};
  // Even when the pause was skipped, the text does not go on while minimised or while the session
  // is locked.
  while (e.st.shell.minimised || e.st.shell.session_locked != 0) {
    idle.sleep();
    if (!pumpOk(e)) return 0;
  }
  return 1;
}

void blinkWaitCursor(Engine& e) {
  InputState& in = e.st.input;
  ShellState& s = e.st.shell;
  // The blink stamp is taken before the remaining checks, so a blocked blink still waits another
  // 10 ticks.
  if (in.cursor_blink != kCursorBlinking || s.ticks - s.lastBlinkTick < kBlinkTicks) return;
  s.lastBlinkTick = s.ticks;
  auto hasCursor = in.hooks.currentWindowHasWaitCursor;
  if (hasCursor == nullptr || !hasCursor(e)) return;
  if (!windowActive(e) || in.messageBoxOpen || voiceHoldsText(e)) return;
  waitCursorToggle(e, false);
}

}  // namespace pendrelo
