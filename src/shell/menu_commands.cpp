// The scenario's menu commands: the items inserted for the extras menus and the demo sections
// that hold the menu back.
#include "base/sjis.h"
#include "core/engine.h"
#include "core/menus.h"
#include "input/flags.h"
#include "input/skip.h"
#include "text/message_window.h"
#include "vm/opcode_table.h"

namespace pendrelo {
namespace {

// Everything but keypad 0, which a demo section leaves to the waits that read it.
void clearFlagsButKeypad0(Engine& e) {
  bool keypad0 = e.st.input.keypad0_held;
  clearInputFlags(e);
  e.st.input.keypad0_held = keypad0;
}

}  // namespace

int32_t cmdMenuInsert(Engine& e, const Operands& ops) {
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

int32_t cmdDemoBegin(Engine& e, const Operands& ops) {
  ShellState& s = e.st.shell;
  disableAllMenus(e);
  drawMenuBar(e);
  stopSkip(e);
  stopAuto(e);
  s.demoSection = true;
  s.demoSkippable = ops[0] != 0;
  s.skipRequest = false;
  hideAllWindows(e, true);
  clearFlagsButKeypad0(e);
  return 1;
}

int32_t cmdDemoEnd(Engine& e, const Operands&) {
  ShellState& s = e.st.shell;
  s.skipRequest = false;
  s.demoSkippable = false;
  s.demoSection = false;
  restoreAllMenus(e);
  clearFlagsButKeypad0(e);
  return 1;
}

}  // namespace pendrelo
