// The scenario's menu commands: the items inserted for the extras menus and the demo sections
// that hold the menu back.
#include "base/sjis.h"
#include "core/engine.h"
#include "core/menus.h"
#include "core/window_modes.h"
#include "input/flags.h"
#include "input/skip.h"
#include "sound/sound.h"
#include "text/message_window.h"
#include "text/text_startup.h"
#include "vm/opcode_table.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

// Everything but keypad 0, which a demo section leaves to the waits that read it.
void clearFlagsButKeypad0(Engine& e) {
  // Only this one flag outlives clearInputFlags: it is saved before the clear and written back
  // after it.
  bool keypad0 = e.st.input.keypad0_held;
  clearInputFlags(e);
  e.st.input.keypad0_held = keypad0;
}

// Removes both items the scenario may have inserted; an item that is absent is simply not matched,
// so the bar stays as it is.
void removeInsertedItems(Engine& e) {
  deleteMenuItem(e, menu::kSceneMenu);
  deleteMenuItem(e, menu::kExtraMenu);
}

// insertMenuItem returns early when the id already exists, so repeated mode changes add at most
// one copy, placed before the main-menu item.
void insertExtraMenuItem(Engine& e) {
  insertMenuItem(e, menu::kExtraMenu, sjis::fromUtf8("エクストラメニューに戻る(&E)"),
                 menu::kMainMenu);
}

// What every menu mode but 3 does first: the play-through's voice, skip, log and pages go.
void leaveThePlayThrough(Engine& e) {
  e.st.vm.lastVoice = -1;
  e.st.input.skip_mode = false;
  e.st.input.auto_mode = false;
  e.st.text.logView.log_open = false;
  e.st.vm.voicePending = false;
  setReturnTarget(e, kReturnToExtraMenu);
  textResetPageCounters(e);
  textClearLog(e);
}

}  // namespace

// A mode outside 0..5 is ignored. Mode 3 only re-enables the main-menu item and enters the BGM
// hold, leaving the play-through state alone. Mode 0 leaves menu mode entirely. Modes 1, 2, 4 and
// 5 map through kExtrasModeOf: mode 4 gives extrasMode 2 with menuMode false, and mode 5 gives
// extrasMode 3 with menuMode true.
int32_t cmdMenuMode(Engine& e, const Operands& ops) {
  const int mode = ops[0];
  if (mode < 0 || mode > 5) return 1;
  VmState& vm = e.st.vm;
  if (mode == 3) {
    setMenuItemEnabled(e, menu::kMainMenu, true);
    bgmHoldEnter(e);
    drawMenuBar(e);
    return 1;
  }
  leaveThePlayThrough(e);
  removeInsertedItems(e);
  if (mode == 0) {
    setMenuItemEnabled(e, menu::kMainMenu, false);
    vm.extrasMode = 0;
    vm.menuMode = false;
    clearWordBits(e, kFlagsWord, kMenuModeBit);
    e.st.shell.startMode = 0;
    bgmHoldLeave(e);
    drawMenuBar(e);
    return 1;
  }
  if (mode == 1) setMenuItemEnabled(e, menu::kMainMenu, true);
  // Modes 2, 4 and 5 get the item that returns to the extras menu; mode 1 gets only the enabled
  // main-menu item.
  if (mode != 1) insertExtraMenuItem(e);
  static constexpr int kExtrasModeOf[6] = {0, 1, 1, 0, 2, 3};
  vm.extrasMode = kExtrasModeOf[mode];
  vm.menuMode = mode != 4;
  drawMenuBar(e);
  e.st.shell.startMode = 0;
  vm.scenarioWords[kFlagsWord] |= kMenuModeBit;
  bgmHoldLeave(e);
  return 1;
}

int32_t cmdMenuInsert(Engine& e, const Operands& ops) {
  // The scene item is inserted before the extra-menu item, so it appears only when that item
  // exists, as in modes 2, 4 and 5. In mode 1, extrasMode is 1 but the insert finds no anchor and
  // adds nothing.
  if (e.st.vm.extrasMode == 0 || (ops[0] != 0 && ops[0] != 1)) return 1;
  const char* name = ops[0] == 0 ? "シーンモードメニュー" : "スタッフルームメニュー";
  insertMenuItem(e, menu::kSceneMenu, sjis::fromUtf8(std::string(name) + "に戻る(&S)"),
                 menu::kExtraMenu);
  drawMenuBar(e);
  return 1;
}

int32_t cmdMenuDelete(Engine& e, const Operands& ops) {
  if (ops[0] == 0) {
    deleteMenuItem(e, menu::kSceneMenu);
    drawMenuBar(e);
  }
  return 1;
}

// Menus are saved, greyed and drawn before demoSection is set, because disableAllMenus and
// drawMenuBar return early once it is true. A non-zero operand 0 makes the section skippable.
int32_t cmdDemoBegin(Engine& e, const Operands& ops) {
  ShellState& s = e.st.shell;
  disableAllMenus(e);
  drawMenuBar(e);
  stopSkip(e);
  stopAuto(e);
  s.demoSection = true;
  s.demoSkippable = ops[0] != 0;
  s.skipRequest = false;
  if (s.fullScreen) showCursor(e, false);
  hideAllWindows(e, true);
  clearFlagsButKeypad0(e);
  return 1;
}

// demoSection is cleared before restoreAllMenus runs; while it is still true, that call would
// return without restoring or drawing.
int32_t cmdDemoEnd(Engine& e, const Operands&) {
  ShellState& s = e.st.shell;
  if (s.fullScreen) showCursor(e, true);
  s.skipRequest = false;
  s.demoSkippable = false;
  s.demoSection = false;
  restoreAllMenus(e);
  clearFlagsButKeypad0(e);
  return 1;
}

}  // namespace pendrelo
