// Handlers of the command table for waits, choices, selections, skip control and the
// scenario's screen buttons. Operands arrive already read; guards are tested in the order
// resume (R), skip request (K), fast-forward (F).
#include <cstdio>

#include "base/sjis.h"
#include "core/engine.h"
#include "core/pump.h"
#include "core/reporters.h"
#include "graphics/transition.h"
#include "input/buttons.h"
#include "input/choice.h"
#include "input/click_wait.h"
#include "input/key_waits.h"
#include "input/message_box.h"
#include "input/skip.h"
#include "input/timed_waits.h"
#include "sound/sound.h"
#include "stage/stage_record.h"
#include "text/layout.h"
#include "text/log_store.h"
#include "text/macros.h"
#include "text/message_window.h"
#include "vm/block.h"
#include "vm/bytecode.h"
#include "vm/opcode_table.h"
#include "vm/words.h"

namespace pendrelo {

namespace {

// A recorded scene title keeps at most 59 bytes, cut with sjis::cut.
constexpr size_t kSceneTitleBytes = 60;

bool resuming(Engine& e) {
  return e.st.vm.resume_to_mark;
}
bool skipRequested(Engine& e) {
  return e.st.shell.skipRequest;
}
bool fastForward(Engine& e) {
  // Any non-zero value counts; resumeFastForward sets 1, or 2 when the switch bit is set.
  return e.st.vm.fast_forward != 0;
}
// Guards R, K, F in order; the value a guarded command returns, or -1 to go on.
int guardRKF(Engine& e) {
  // Resuming is tested first, so a resume that meets a skip request still returns 0, not 1.
  if (resuming(e)) return 0;
  if (skipRequested(e) || fastForward(e)) return 1;
  return -1;
}

// The caption and number a choice or a selection records for the save list.
void recordSceneTitle(Engine& e, uint16_t titleOffset, int day) {
  VmState& vm = e.st.vm;
  // Nothing is recorded while skipping or replaying, and scenarios 2 and 3 never record.
  if (skipRequested(e) || replayBitSet(e)) return;
  if (vm.currentScenario == 2 || vm.currentScenario == 3) return;
  std::string_view title = stringAt(e, titleOffset);
  // An empty string at the offset leaves the previous sceneTitle and sceneDay in place.
  if (title.empty()) return;
  vm.sceneTitle = std::string(sjis::cut(title, kSceneTitleBytes - 1));
  vm.sceneDay = day;
}

// The fast-forward stopped by opcode 194 starts again once a choice is answered.
void resumeFastForward(Engine& e) {
  InputState& in = e.st.input;
  VmState& vm = e.st.vm;
  if (!in.fastForwardResume) return;
  in.fastForwardResume = false;
  // Without the switch bit, the BGM setting is saved and set to 0, the music stops at once, and
  // fast_forward becomes 1. With the bit, music and setting are left alone and fast_forward
  // becomes 2. cmdFastForwardStop writes fastForwardSavedBgm back.
  bool second = (vm.scenarioWords[kSwitchWord] & kSwitchBit) != 0;
  if (!second) {
    vm.fastForwardSavedBgm = e.st.persist.config.bgm;
    e.st.persist.config.bgm = 0;
    if (in.hooks.bgmStopNow != nullptr) in.hooks.bgmStopNow(e);
  }
  vm.fast_forward = second ? 2 : 1;
}

int32_t choice(Engine& e, const Operands& ops, bool allowHint) {
  // A choice ends a resume-to-mark run, so later guarded commands act again instead of returning
  // 0.
  e.st.vm.resume_to_mark = false;
  // Operand layout: ops[0] and ops[1] go to runChoice, ops[3] is the day and ops[4] the title's
  // string offset.
  recordSceneTitle(e, static_cast<uint16_t>(ops[4]), ops[3]);
  markTextRead(e, true);
  // A skip request still records the title and marks the text read before returning 0.
  if (skipRequested(e)) return 0;
  e.st.vm.fast_forward = 0;  // a choice ends the fast-forward
  int result = runChoice(e, ops[0], ops[1] != 0, allowHint);
  // Only a non-negative result from runChoice lets a fast-forward that opcode 194 stopped start
  // again.
  if (result >= 0) resumeFastForward(e);
  return result;
}

int32_t buttons(Engine& e, const Operands& ops, bool allowHint, bool markRead) {
  e.st.vm.resume_to_mark = false;
  // Unlike choice, the skip test comes before the title is recorded, so a skip records nothing.
  // The hint variant passes markRead false and leaves the text unmarked.
  if (markRead) markTextRead(e, true);
  if (skipRequested(e)) return 0;
  recordSceneTitle(e, static_cast<uint16_t>(ops[4]), ops[3]);
  // ops[3] serves both as the day recorded above and as an argument of runButtons.
  return runButtons(e, ops[0], ops[2] != 0, ops[1] != 0, ops[3], allowHint);
}

// The start of opcodes 11 and 167: 0 skips all, 1 ends here, -1 waits.
int clickWaitStart(Engine& e) {
  e.st.vm.resume_to_mark = false;
  // skipAllWaits is set by a cancel during block 6's waits; from then on every click wait returns
  // 0 without restarting the auto deadline.
  if (e.st.input.skipAllWaits) return 0;
  restartAutoDeadline(e);
  if (skipRequested(e) || fastForward(e)) return 1;
  return -1;
}

int32_t buttonCommand(Engine& e, const Operands& ops, int type) {
  if (skipRequested(e)) return 1;
  ButtonValues v;
  // Up to seven values come from ops[2] onwards, bounded by ops.count. With count 5 only v[0..2]
  // are filled and the rest keep their defaults.
  for (int i = 0; i < 7 && i + 2 < ops.count; ++i) v.v[i] = ops[i + 2];
  defineButton(e, ops[0], type, ops[1] != 0, v);
  return 1;
}

bool buttonIndex(int i) {
  // Valid screen-button numbers are 0 to 99.
  return i >= 0 && i < kScreenButtonCount;
}

// Opcodes 112 and 214: the message appears at once, the screen shakes, then the click wait.
int32_t showShakeAndWait(Engine& e, int shakes) {
  constexpr int kPixels = 16;
  cmdShowInstant(e, Operands{});
  // The shake is left out while resuming to a mark, but the message and the click wait still run.
  if (!e.st.vm.resume_to_mark) shake(e, kPixels, shakes);
  clickWait(e, false);
  return 1;
}

}  // namespace

int32_t cmdShow(Engine& e, const Operands&) {
  VmState& vm = e.st.vm;
  InputState& in = e.st.input;
  if (vm.fast_forward != 0) {
    // checkReadForSkip may reset fast_forward to 0, which the next test detects.
    checkReadForSkip(e);
    // An unread message ended the fast-forward: the screen it did not draw is built now.
    if (vm.fast_forward == 0) rebuildStageInPlace(e);
  }
  in.fastForwardResume = false;
  in.pageMark = false;
  // While the fast-forward goes on, the queued lines are dropped and nothing is drawn.
  if (vm.fast_forward != 0) {
    e.st.text.pendingLines.clear();
    return 1;
  }
  // The previous page is committed and cleared before the new message is shown. lastVoice goes
  // back to -1 after it.
  commitPage(e);
  clearPage(e, false);
  showMessage(e, 0, ShowMode::Scenario, ShowOptions{true, false});
  vm.lastVoice = -1;
  return 1;
}

int32_t cmdShowOnPage(Engine& e, const Operands&) {
  // No commit or clear here, so the message is added to the page already on screen.
  if (fastForward(e) || skipRequested(e)) return 1;
  showMessage(e, 0, ShowMode::Scenario, ShowOptions{true, false});
  e.st.vm.lastVoice = -1;
  return 1;
}

int32_t cmdShowShake(Engine& e, const Operands& ops) {
  return showShakeAndWait(e, ops[0]);
}

int32_t cmdChoice(Engine& e, const Operands& ops) {
  return choice(e, ops, false);
}
int32_t cmdChoiceHint(Engine& e, const Operands& ops) {
  return choice(e, ops, true);
}
int32_t cmdButtons(Engine& e, const Operands& ops) {
  return buttons(e, ops, false, true);
}
int32_t cmdButtonsHint(Engine& e, const Operands& ops) {
  return buttons(e, ops, true, false);
}

int32_t cmdQuitConfirm(Engine& e, const Operands&) {
  ShellState& s = e.st.shell;
  // A result of 1 confirms the quit. The run state moves to kEnding after the text is marked read.
  if (confirm(e, ConfirmCode::Quit) == 1) {
    markTextRead(e, true);
    s.exitConfirmed = true;
    s.runState = kEnding;
  } else {
    // A refusal drops the cancel flag and returns to kRunning.
    e.st.input.cancel_held = false;
    s.runState = kRunning;
  }
  // The quit request is recorded whichever way the box was answered.
  s.pendingRequest = kRequestQuit;
  return 1;
}

int32_t cmdClickWait(Engine& e, const Operands&) {
  if (int v = clickWaitStart(e); v >= 0) return v;
  if (messageWindowVisible(e)) {
    clickWait(e, false);
  } else {
    e.st.input.click_flag = false;
    // With no message window, the click flag is dropped and the keys must come up before any new
    // input counts. Ctrl and Esc are not waited for.
    waitKeysReleased(e, false, false, false);
    waitAnyInput(e, false);
  }
  markTextRead(e, true);
  return 1;
}

int32_t cmdClickWaitArrows(Engine& e, const Operands& ops) {
  if (int v = clickWaitStart(e); v >= 0) return v;
  e.st.input.click_flag = false;
  waitKeysReleased(e, false, false, false);
  int key = waitAnyInputOrArrow(e);
  markTextRead(e, true);
  // ops[0] is a label. Left or Up jumps there; Right, Down or any other input goes on, since other
  // input reports 40, which is Down.
  if (key == kArrowLeft || key == kArrowUp) e.st.vm.pc = findLabel(e, ops[0]);
  return 1;
}

int32_t cmdWaitKeysReleased(Engine& e, const Operands&) {
  if (int v = guardRKF(e); v >= 0) return v;
  // Skip and auto modes end here. The wait then includes Ctrl and Esc and runs stage steps while
  // waiting.
  stopSkip(e);
  stopAuto(e);
  waitKeysReleased(e, true, true, true);
  return 1;
}

int32_t cmdWait(Engine& e, const Operands& ops) {
  if (int v = guardRKF(e); v >= 0) return v;
  waitTenths(e, ops[0], false);
  return 1;
}

int32_t cmdWaitClick(Engine& e, const Operands& ops) {
  if (int v = guardRKF(e); v >= 0) return v;
  waitTenths(e, ops[0], true);
  return 1;
}

int32_t cmdStampTime(Engine& e, const Operands&) {
  if (int v = guardRKF(e); v >= 0) return v;
  stampTime(e);
  return 1;
}

int32_t cmdWaitSince(Engine& e, const Operands& ops) {
  if (int v = guardRKF(e); v >= 0) return v;
  // Measures against the time cmdStampTime stored, so a stamp must come before this command.
  waitSinceStamp(e, ops[0]);
  return 1;
}

int32_t cmdWaitVoice(Engine& e, const Operands&) {
  // All three guards return 0 here, whereas guardRKF returns 1 for a skip or a fast-forward.
  if (resuming(e) || skipRequested(e) || fastForward(e)) return 0;
  waitVoice(e, -1, true);
  return 1;
}

int32_t cmdBgmForget(Engine& e, const Operands&) {
  if (skipRequested(e)) return 1;
  // No music is restarted by a later restore.
  e.st.sound.currentBgm = -1;
  return 1;
}

int32_t cmdHideChoices(Engine& e, const Operands&) {
  if (resuming(e)) return 0;
  if (skipRequested(e)) return 1;
  // The box is hidden and one pump step runs before keepChoices is dropped.
  hideChoiceBox(e);
  pumpStep(e);
  e.st.input.keepChoices = false;
  return 1;
}

int32_t cmdSystemButtonsMode(Engine& e, const Operands& ops) {
  if (skipRequested(e)) return 1;
  VmState& vm = e.st.vm;
  // The system buttons are redrawn only when the value actually changes.
  if (ops[0] != vm.systemButtonsValue) {
    vm.systemButtonsValue = ops[0];
    redrawSystemButtons(e);
  }
  return 1;
}

int32_t cmdFastForwardStop(Engine& e, const Operands&) {
  VmState& vm = e.st.vm;
  InputState& in = e.st.input;
  // Stopping a running fast-forward sets fastForwardResume, so the next answered choice restarts
  // it. The skipped stage is rebuilt and the saved BGM setting comes back. Without a fast-forward,
  // only the block-6 skipAllWaits is cleared.
  if (vm.fast_forward != 0) {
    vm.fast_forward = 0;
    in.fastForwardResume = true;
    rebuildStageInPlace(e);
    e.st.persist.config.bgm = vm.fastForwardSavedBgm;
    bgmFollowSwitch(e);
  } else {
    in.skipAllWaits = false;
  }
  // pageMark is set on both paths; the next cmdShow clears it.
  in.pageMark = true;
  return 1;
}

int32_t cmdButton(Engine& e, const Operands& ops) {
  return buttonCommand(e, ops, kButtonPicture);
}
int32_t cmdButtonNoPress(Engine& e, const Operands& ops) {
  return buttonCommand(e, ops, kButtonNoPress);
}
int32_t cmdButtonPictureOnly(Engine& e, const Operands& ops) {
  return buttonCommand(e, ops, kButtonPictureOnly);
}
int32_t cmdSlider(Engine& e, const Operands& ops) {
  return buttonCommand(e, ops, kButtonSlider);
}

int32_t cmdButtonLabel(Engine& e, const Operands& ops) {
  if (skipRequested(e)) return 1;
  ButtonValues v;
  // Label buttons take four values from ops[3]..ops[6] and their text from the string at offset
  // ops[2].
  for (int i = 0; i < 4; ++i) v.v[i] = ops[i + 3];
  std::string label(stringAt(e, static_cast<uint16_t>(ops[2])));
  defineButton(e, ops[0], kButtonLabel, ops[1] != 0, v, label);
  return 1;
}

int32_t cmdButtonHintOnly(Engine& e, const Operands& ops) {
  // An out-of-range button returns 0, whereas cmdButtonAlways returns 1 either way.
  if (!buttonIndex(ops[0])) return 0;
  e.st.input.buttons[static_cast<size_t>(ops[0])].flags = kButtonHintOnly;
  return 1;
}

int32_t cmdButtonAlways(Engine& e, const Operands& ops) {
  if (buttonIndex(ops[0])) e.st.input.buttons[static_cast<size_t>(ops[0])].flags = 0;
  return 1;
}

int32_t cmdButtonThumbnail(Engine& e, const Operands& ops) {
  if (skipRequested(e) || !buttonIndex(ops[0])) return 1;
  e.st.input.thumbnails[static_cast<size_t>(ops[0])].index = ops[1];
  return 1;
}

int32_t cmdButtonMarker(Engine& e, const Operands& ops) {
  // The last thumbnail record is the marker. Its index goes to 0 even when skipping; otherwise it
  // becomes -100 with y from ops[3], after the given button's thumbnail is set.
  ThumbnailRecord& marker = e.st.input.thumbnails[kScreenButtonCount - 1];
  marker.index = 0;
  if (skipRequested(e)) return 1;
  if (buttonIndex(ops[0])) e.st.input.thumbnails[static_cast<size_t>(ops[0])].index = ops[1];
  marker.index = -100;
  marker.y = ops[3];
  return 1;
}

int32_t cmdSliderValue(Engine& e, const Operands& ops) {
  return sliderValue(e, ops[0]);
}

int32_t cmdVolumeSlider(Engine& e, const Operands& ops) {
  bindVolumeSlider(e, ops[0], ops[1]);
  return 1;
}

// The scenario's own question in the in-game box. Its kinds number the buttons differently
// from the box: 1 OK/Cancel, 2 Yes/No, 3 Yes/No/Cancel; the value counts the buttons from 0.
int32_t cmdMessageBox(Engine& e, const Operands& ops) {
  // Each kind pairs a box kind with the box results that map to values 0, 1 and 2. A -1 ends the
  // list.
  struct KindMap {
    int boxKind;
    int results[3];
  };
  static constexpr KindMap kKinds[4] = {{kBoxOk, {kResultOk, -1, -1}},
                                        {kBoxOkCancel, {kResultOk, -1, -1}},
                                        {kBoxYesNo, {kResultYes, -1, -1}},
                                        {kBoxYesNoCancel, {kResultYes, kResultNo, -1}}};
  int kind = ops[1];
  // An unknown kind shows nothing and returns 0.
  if (kind < 0 || kind > 3) return 0;
  std::string text(stringAt(e, static_cast<uint16_t>(ops[0])));
  const KindMap& k = kKinds[kind];
  int answer = messageBox(e, text, k.boxKind, false);
  // A negative answer means the game's box could not be drawn. The host's box is used instead:
  // Yes/No for every kind but plain OK. For OK/Cancel, Yes is turned into kResultOk and anything
  // else into kResultCancel.
  if (answer < 0) {
    std::fprintf(stderr,
                 "pendrelo: the game's message box cannot be shown (no window or no "
                 "thelp.dat pictures); using the system box\n");
    bool yesNo = k.boxKind != kBoxOk;
    host::Answer a = e.host.messageBox("", sjis::toUtf8(expandTextMacros(e, text)),
                                       yesNo ? host::Buttons::YesNo : host::Buttons::Ok);
    answer = static_cast<int>(a);
    if (k.boxKind == kBoxOkCancel) answer = a == host::Answer::Yes ? kResultOk : kResultCancel;
  }
  // Kind 0 returns the box's own result value unchanged.
  if (kind == 0) return answer;
  // For kind 3, kResultYes gives 0 and kResultNo gives 1. Any other answer falls through to 2. For
  // kinds 1 and 2, a non-matching answer such as Cancel or No gives 1.
  for (int i = 0; i < 3 && k.results[i] >= 0; ++i)
    if (answer == k.results[i]) return i;
  return kind == 3 && answer != kResultYes && answer != kResultNo ? 2 : 1;
}

}  // namespace pendrelo
