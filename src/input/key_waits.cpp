/*
 * Turns the held-key bitsets into InputState flags and runs the player waits, each built on
 * IdleWait passes. waitKeysReleased loops until the advancing keys are up, then drops their flags.
 * waitAnyInput loops one pass at a time until a flag, the auto deadline, an interrupt or an arrow
 * key ends it. hideWindowsUntilInput and minimiseWindow first stop skip and auto.
 * hideWindowsUntilInput puts waitAnyInput between two waitKeysReleased calls, so neither the key
 * that hid the windows nor the one that restores them counts as a new input.
 */
#include "input/key_waits.h"

#include <initializer_list>

#include "base/heap_trim.h"
#include "core/engine.h"
#include "core/idle_wait.h"
#include "core/window_modes.h"
#include "graphics/compose.h"
#include "graphics/png_decode.h"
#include "graphics/pool.h"
#include "input/choice.h"
#include "input/skip.h"

namespace pendrelo {
namespace {

namespace vk = host::vk;

// Keypad 2 and 8 as offsets from keypad 0.
constexpr int kNumpad2 = vk::kNumpad0 + 2, kNumpad8 = vk::kNumpad0 + 8;
constexpr int kFlagsBlock = 6;  // the scenario block whose input wait a cancel leaves
// The mouse setting under which a cancel outside block 6 minimises the window.
constexpr int kMouseMinimise = 4;

bool anyHeld(Engine& e, std::initializer_list<int> keys) {
  for (int k : keys)
    if (keyHeld(e, k)) return true;
  return false;
}

bool advancingKeysHeld(Engine& e, bool withCtrl, bool withEsc) {
  if (anyHeld(e,
              {vk::kNext, vk::kPrior, vk::kSpace, vk::kReturn, vk::kNumpad0, vk::kHome, vk::kEnd}))
    return true;
  // withCtrl makes Ctrl the extra key in place of keypad 8, keypad 2, Down and Up.
  if (withCtrl ? keyHeld(e, vk::kControl) : anyHeld(e, {kNumpad8, kNumpad2, vk::kDown, vk::kUp}))
    return true;
  return withEsc && keyHeld(e, vk::kEscape);
}

// The keys waitAnyInput polls raise their flags as their messages would.
void pollKeys(Engine& e) {
  InputState& in = e.st.input;
  // ctrl_skip is assigned rather than OR-ed, so letting go of Ctrl drops it. It holds only while
  // the message counts as read or extras mode is on. The other flags accumulate until a wait
  // clears them.
  in.ctrl_skip = keyHeld(e, vk::kControl) && (messageCountsRead(e) || e.st.vm.extrasMode != 0);
  in.enter_held |= keyHeld(e, vk::kReturn);
  in.esc_held |= keyHeld(e, vk::kEscape);
  in.space_held |= keyHeld(e, vk::kSpace);
  in.page_up_held |= keyHeld(e, vk::kPrior);
  in.page_down_held |= keyHeld(e, vk::kNext);
  in.end_held |= keyHeld(e, vk::kEnd);
  in.home_held |= keyHeld(e, vk::kHome);
  in.keypad0_held |= keyHeld(e, vk::kNumpad0);
}

bool anyInputFlag(Engine& e, bool withEsc, bool focused) {
  const InputState& in = e.st.input;
  // A running fast-forward or skip ends the wait at once. Esc counts only when asked for and while
  // the window has the focus.
  return e.st.vm.fast_forward != 0 || skipping(e) || in.enter_held ||
         (withEsc && focused && in.esc_held) || in.space_held || in.ctrl_skip || in.keypad0_held ||
         in.page_up_held || in.page_down_held || in.end_held || in.home_held || in.click_flag ||
         in.cancel_held;
}

// One pass of waitAnyInput: 0 go on, 1 leave, -1 the game is ending.
int anyInputPass(Engine& e, IdleWait& idle, bool withEsc, int* arrow) {
  InputState& in = e.st.input;
  if (!waitPass(e, idle)) return -1;
  runStageStep(e, true);
  bool focused = windowFocused(e);
  if (focused) {
    pollKeys(e);
    if (arrow != nullptr) {
      // The first of Down, Up, Left and Right that was hit ends the pass; keyHit forgets its
      // press.
      for (int key : {vk::kDown, vk::kUp, vk::kLeft, vk::kRight}) {
        if (keyHit(e, key)) {
          *arrow = key;
          return 1;
        }
      }
    }
  }
  if (in.auto_mode && e.st.shell.ticks >= in.auto_deadline) return 1;
  if (takeInterrupt(e)) return 1;
  // In block 6 a cancel ends this wait and every later one through skipAllWaits. Otherwise
  // minimiseWindow clears cancel_held, so a cancel alone does not end the wait.
  if (in.cancel_held) {
    if (e.st.vm.currentScenario == kFlagsBlock) {
      in.skipAllWaits = true;
      return 1;
    }
    if (e.st.persist.config.mouse == kMouseMinimise) minimiseWindow(e);
  }
  return anyInputFlag(e, withEsc, focused) ? 1 : 0;
}

int anyInputLoop(Engine& e, bool withEsc, int* arrow) {
  IdleWait idle{e};
  for (;;) {
    int r = anyInputPass(e, idle, withEsc, arrow);
    // An ending game and an input both leave the loop, but only input returns 1.
    if (r < 0) return 0;
    if (r > 0) return 1;
  }
}

}  // namespace

bool keyHeld(Engine& e, int key) {
  // Codes outside 0..255 read as not held.
  return key >= 0 && key < 256 && e.st.input.keyDown.test(static_cast<size_t>(key));
}

bool keyHit(Engine& e, int key) {
  if (key < 0 || key >= 256) return false;
  InputState& in = e.st.input;
  bool hit = in.keyDown.test(static_cast<size_t>(key)) ||
             in.keyPressedSince.test(static_cast<size_t>(key));
  // The pending press is forgotten even when the key is still down, so a held key keeps reporting
  // a hit through keyDown alone.
  in.keyPressedSince.reset(static_cast<size_t>(key));
  return hit;
}

bool keyPressed(Engine& e, int key) {
  if (key < 0 || key >= 256) return false;
  InputState& in = e.st.input;
  bool pressed = in.keyPressedSince.test(static_cast<size_t>(key));
  in.keyPressedSince.reset(static_cast<size_t>(key));
  return pressed;
}

void waitKeysReleased(Engine& e, bool withCtrl, bool withEsc, bool runStage) {
  IdleWait idle{e};
  for (;;) {
    // The loop also ends when the game ends or the window loses the focus. The flags below are
    // cleared in every case.
    if (!waitPass(e, idle)) break;
    if (runStage) runStageStep(e, true);
    if (!windowFocused(e) || !advancingKeysHeld(e, withCtrl, withEsc)) break;
  }
  InputState& in = e.st.input;
  in.keypad0_held = in.home_held = in.end_held = in.page_down_held = false;
  in.page_up_held = in.space_held = in.enter_held = in.click_flag = false;
  if (withCtrl) in.ctrl_skip = false;
  if (withEsc) in.esc_held = in.cancel_held = false;
}

int waitAnyInput(Engine& e, bool withEsc) {
  return anyInputLoop(e, withEsc, nullptr);
}

int waitAnyInputOrArrow(Engine& e) {
  // 40 is what stays when input other than an arrow, or the end of the game, ends the wait.
  int arrow = kArrowDown;
  anyInputLoop(e, false, &arrow);
  return arrow;
}

void hideWindowsUntilInput(Engine& e) {
  InputState& in = e.st.input;
  bool choiceShown = in.choice.boxState == 0;
  // Not during a button selection and never nested; with no choice box and no message window there
  // is nothing to hide.
  if (in.selectionMode == kSelectButtons || in.hiddenUntilInput) return;
  if (!choiceShown && !messageWindowVisible(e)) return;
  in.hiddenUntilInput = true;
  e.st.shell.windows_hidden = 1;
  stopSkip(e);
  stopAuto(e);
  if (choiceShown) setChoiceBoxVisible(e, false);
  in.cancel_held = in.click_flag = false;
  if (in.hooks.showMessageWindows != nullptr) in.hooks.showMessageWindows(e, false);
  e.st.shell.pictureView = true;  // the window shows mainbuf: no overlay, box or buttons
  const bool fullScreen = e.st.shell.fullScreen;
  // In full screen the pointer is hidden for the hidden-window view.
  if (fullScreen) showCursor(e, false);  // nothing but the picture on the whole screen
  presentScreen(e);
  waitKeysReleased(e, true, true, true);
  waitAnyInput(e, true);
  waitKeysReleased(e, true, true, true);
  if (in.hooks.showMessageWindows != nullptr) in.hooks.showMessageWindows(e, true);
  if (choiceShown) setChoiceBoxVisible(e, true);
  in.hiddenUntilInput = false;
  e.st.shell.windows_hidden = 0;
  e.st.shell.pictureView = false;
  // The pointer comes back in whichever mode the game is now: Alt+Return may have switched it.
  if (fullScreen || e.st.shell.fullScreen) showCursor(e, true);
  presentScreen(e);
  redrawSystemButtons(e);
  // The auto deadline restarts so auto mode does not advance as soon as the windows return.
  restartAutoDeadline(e);
}

void minimiseWindow(Engine& e) {
  stopSkip(e);
  stopAuto(e);
  // In full screen the game posts its own minimise message and marks its windows hidden; windowed,
  // the host minimises.
  if (e.st.shell.fullScreen) {
    postOwnModeMessage(e, kOwnMinimise);
    e.st.shell.windows_hidden = 1;
  } else {
    e.host.minimiseWindow();
  }
  InputState& in = e.st.input;
  // End is dropped too, so the key that minimised does not act again.
  in.cancel_held = in.click_flag = in.end_held = false;
}

void flushMouseInput(Engine& e) {
  InputState& in = e.st.input;
  in.cancel_held = in.click_flag = false;
  in.ignore_next_click = true;
}

void handleHomeEnd(Engine& e) {
  InputState& in = e.st.input;
  // End wins when End and Home are both held. Cancel and click are dropped on every path.
  if (in.end_held) {
    minimiseWindow(e);
    in.end_held = false;
  } else if (in.home_held) {
    hideWindowsUntilInput(e);
    in.home_held = false;
  }
  in.cancel_held = in.click_flag = false;
}

void releaseSceneWorkMemory(Engine& e) {
  releasePictureWork(e.st.graphics);
  returnFreeBlockPages(e.st.graphics);
  returnFreeHeapPages();
}

}  // namespace pendrelo
