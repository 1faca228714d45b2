// The scenario's save-data commands: listing a page, saving, loading, a slot's thumbnail, the
// save and load permissions and the new game.
#include "core/engine.h"
#include "core/menus.h"
#include "persist/save_slots.h"
#include "sound/sound.h"
#include "vm/opcode_table.h"

namespace pendrelo {

namespace {

constexpr int kCreateFlag = 15;

}  // namespace

int32_t cmdSlotList(Engine& e, const Operands& ops) {
  slotListPage(e, ops[1] != 0 ? kCreateFlag : 0, ops[0]);
  return 1;
}

int32_t cmdSlotLoad(Engine& e, const Operands& ops) {
  e.st.text.log.log_suspended = false;
  bgmHoldLeave(e);
  slotLoad(e, ops[0], ops[1] + 1);
  updateButtonBar(e, 1, 1, 1, 1, -1);
  // The message window's layout state that a return from a screen keeps is not modelled here.
  e.st.vm.extrasMode = 0;
  return 1;
}

int32_t cmdSlotSave(Engine& e, const Operands& ops) {
  slotSave(e, ops[0], ops[1] + 1);
  return 1;
}

int32_t cmdSlotThumbnail(Engine& e, const Operands& ops) {
  if (e.st.vm.fast_forward != 0) return 0;
  return drawSlotThumbnail(e, ops[0], ops[1], ops[2]) ? 1 : 0;
}

int32_t cmdAllowSaveLoad(Engine& e, const Operands& ops) {
  MenuState& s = e.st.shell.menu;
  s.saveAllowed = ops[0] != 0;
  s.loadAllowed = ops[1] != 0;
  return e.st.vm.resume_to_mark ? 0 : 1;
}

int32_t cmdNewGame(Engine& e, const Operands&) {
  VmState& vm = e.st.vm;
  for (int k = 0; k < kGameWordCount; ++k) vm.scenarioWords[static_cast<size_t>(k)] = 0;
  vm.sceneTitle.clear();
  setMenuItemEnabled(e, menu::kMainMenu, true);
  e.st.shell.inGame = true;
  e.st.shell.menu.saveAllowed = true;
  e.st.shell.menu.loadAllowed = true;
  return 1;
}

}  // namespace pendrelo
