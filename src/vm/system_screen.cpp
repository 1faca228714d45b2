#include "vm/system_screen.h"

#include <cstdio>

#include "core/engine.h"
#include "core/menus.h"
#include "core/reporters.h"
#include "vm/block.h"
#include "vm/call_stack.h"

namespace pendrelo {

namespace {

bool isSaveOrLoad(int block) {
  return block == kLoadScreenBlock || block == kSaveScreenBlock;
}

void enterAtStart(Engine& e, int block) {
  if (enterBlock(e, block, 0) != 0) e.st.vm.pc = findLabel(e, 0);
}

}  // namespace

int openSystemScreen(Engine& e, int screen) {
  VmState& vm = e.st.vm;
  if (screen == vm.currentScenario) return 0;
  if (isSaveOrLoad(screen) && isSaveOrLoad(vm.currentScenario)) {
    // The save and load screens replace each other; the stack does not grow.
    enterAtStart(e, screen);
    vm.blockChanged = true;
    return 1;
  }
  updateMenuItems(e, 0, 0, 0, -1, -1);
  // The movie position, the choice selection mode and the message window's layout state join
  // the saved context here once their subsystems exist.
  vm.screenSavedVoicePending = vm.voicePending;
  vm.screenSavedExtrasMode = vm.extrasMode;
  if (!storeFrame(e, vm.currentScenario, -1, vm.currentLabel)) return 0;
  // The button bar, the log view, the save thumbnail and the captured game state follow the
  // frame here, as do stopping a movie and hiding the choice box.
  e.st.shell.quakeState = 0;
  enterAtStart(e, screen);
  vm.frameDepth = static_cast<int16_t>(vm.frameDepth + 1);
  vm.blockChanged = true;
  return 1;
}

void returnFromSystemScreen(Engine& e, int frameBlock, int frameTextPosition) {
  VmState& vm = e.st.vm;
  // Leaving the music's half-volume state and hiding the message windows belong here.
  bool menuBlock = frameBlock == 0 || frameBlock == 1;
  bool configOverSaveOrLoad = vm.currentScenario == kConfigScreenBlock && isSaveOrLoad(frameBlock);
  if (menuBlock || configOverSaveOrLoad) {
    enterAtStart(e, frameBlock);
    vm.resume_to_mark = false;
    return;
  }
  // Going back to a story block means restoring the game state captured when the screen
  // opened; until save states exist that cannot be done faithfully, so the game stops.
  std::fprintf(stderr,
               "pendrelo: returning from a system screen to block %d (position %d) needs the "
               "saved game state, which this build cannot restore yet\n",
               frameBlock, frameTextPosition);
  fatalError(e, FatalCode::EventEnd);
}

}  // namespace pendrelo
