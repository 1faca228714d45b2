/*
 * Keeps scenario call frames in the fixed arrays of VmState. storeFrame fills the slot at
 * frameDepth without moving the depth, and countCallFrame then raises it. returnFromCall lowers
 * the depth first, so it reads the slot stored last.
 */
#include "vm/call_stack.h"

#include "core/engine.h"
#include "core/reporters.h"
#include "vm/block.h"
#include "vm/system_screen.h"
#include "vm/words.h"

namespace pendrelo {

bool storeFrame(Engine& e, int block, int returnLabel, int textPosition) {
  VmState& vm = e.st.vm;
  if (vm.frameDepth < 0 || vm.frameDepth >= kFrameSlots) {
    fatalError(e, FatalCode::Malformed);
    return false;
  }
  size_t slot = static_cast<size_t>(vm.frameDepth);
  vm.frameBlock[slot] = static_cast<int16_t>(block);
  vm.frameReturnLabel[slot] = static_cast<int16_t>(returnLabel);
  vm.frameTextPosition[slot] = textPosition;
  return true;
}

void countCallFrame(Engine& e) {
  VmState& vm = e.st.vm;
  vm.frameDepth = static_cast<int16_t>(vm.frameDepth + 1);
  if (vm.frameDepth >= kFrameSlots) fatalError(e, FatalCode::Malformed);
}

void returnFromCall(Engine& e) {
  VmState& vm = e.st.vm;
  if (vm.frameDepth <= 0) {
    fatalError(e, FatalCode::EventEnd);
    return;
  }
  vm.frameDepth = static_cast<int16_t>(vm.frameDepth - 1);
  size_t slot = static_cast<size_t>(vm.frameDepth);
  int block = vm.frameBlock[slot];
  int returnLabel = vm.frameReturnLabel[slot];
  // Block -1 means the return stays inside the current block, at the label.
  if (block == -1) {
    vm.pc = findLabel(e, returnLabel);
    return;
  }
  markBlockSeen(e, vm.currentScenario);
  // With a return label, execution resumes at that label in the saved block. With -1, the block
  // and saved text position go to returnFromSystemScreen instead.
  if (returnLabel != -1) {
    if (enterBlock(e, block, 0) != 0) vm.pc = findLabel(e, returnLabel);
    return;
  }
  returnFromSystemScreen(e, block, vm.frameTextPosition[slot]);
}

}  // namespace pendrelo
