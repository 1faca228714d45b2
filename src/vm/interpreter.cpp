/*
 * Runs the scenario bytecode one control byte at a time. Each step checks that pc is still before
 * the string area, pumps the engine, clears blockChanged, updates the current label, and executes
 * one control byte. That byte either runs a command through the dispatcher, assigns a field, moves
 * pc, or goes through the call stack and block loading. The loop stops when a handler asks to
 * return, the run state turns to ending, the play-through ends, or the step budget is spent.
 */
#include "vm/interpreter.h"

#include <limits>

#include "core/engine.h"
#include "core/pump.h"
#include "core/reporters.h"
#include "text/log_store.h"
#include "vm/block.h"
#include "vm/bytecode.h"
#include "vm/call_stack.h"
#include "vm/control_bytes.h"
#include "vm/dispatch.h"
#include "vm/words.h"

namespace pendrelo {

namespace {

// Reads of malformed operands leave runState at kEnding, which dispatchCommand relies on too, so
// handlers check this before acting on what they read.
bool ending(Engine& e) {
  return e.st.shell.runState == kEnding;
}

// Whether the interpreter goes on after a command: a stop request is honoured once.
bool afterCommand(Engine& e) {
  // The request is cleared as it is honoured, so the next run goes on normally.
  if (e.st.vm.stopRequest) {
    e.st.vm.stopRequest = false;
    return false;
  }
  return true;
}

// Cases are read only up to the first match, since pc leaves the list anyway. With no match, pc
// goes to the default target. Example: value 3 with cases (1, A), (3, B) goes to B; case value
// 0xFF matches any value.
void switchOnField(Engine& e) {
  VmState& vm = e.st.vm;
  uint8_t k = readByte(e);
  uint16_t mask = readWord(e);
  uint16_t target = readWord(e);
  uint8_t count = readByte(e);
  uint16_t v = readField(e, k, mask);
  for (int i = 0; i < count && !ending(e); ++i) {
    uint8_t caseValue = readByte(e);
    uint16_t caseTarget = readWord(e);
    if (caseValue == kSwitchAnyValue || caseValue == v) {
      target = caseTarget;
      break;
    }
  }
  vm.pc = target;
}

void enterBlockFromScenario(Engine& e) {
  VmState& vm = e.st.vm;
  int block = readExpression(e);
  if (ending(e)) return;
  e.st.shell.inGame = true;
  vm.labelHint = 1;
  commitPageAndRestartStore(e);
  vm.resume_to_mark = false;
  // The block being left is marked seen before enterBlock replaces currentScenario.
  markBlockSeen(e, vm.currentScenario);
  if (enterBlock(e, block, 0) == 0) return;
  vm.pc = findLabel(e, 0);
  // Entering a block this way discards every call frame.
  vm.frameDepth = 0;
  // The system buttons of the button bar are refreshed here once they exist.
}

void callInBlock(Engine& e) {
  VmState& vm = e.st.vm;
  int target = readExpression(e);
  int returnLabel = readExpression(e);
  if (ending(e)) return;
  // The frame records block -1 for a call within the same block, the return label, and the current
  // label as the text position; it is counted only once it has been stored.
  if (!storeFrame(e, -1, returnLabel, vm.currentLabel)) return;
  countCallFrame(e);
  vm.pc = findLabel(e, target);
}

void callOtherBlock(Engine& e) {
  VmState& vm = e.st.vm;
  int block = readExpression(e);
  int label = readExpression(e);
  int returnLabel = readExpression(e);
  if (ending(e)) return;
  if (!storeFrame(e, vm.currentScenario, returnLabel, vm.currentLabel)) return;
  if (enterBlock(e, block, 0) == 0) return;
  // findLabel runs after enterBlock, so the label is looked up in the new block; the frame is
  // counted last.
  vm.pc = findLabel(e, label);
  countCallFrame(e);
}

void endPlayThrough(Engine& e) {
  markBlockSeen(e, e.st.vm.currentScenario);
  setReturnTarget(e, kReturnToMainMenu);
}

// Executes one control byte; false when the interpreter must return.
bool executeControlByte(Engine& e) {
  VmState& vm = e.st.vm;
  uint8_t control = readByte(e);
  if (ending(e)) return false;
  switch (control) {
    case kCtlCommand:
      dispatchCommand(e);
      return afterCommand(e) && !ending(e);
    case kCtlAssign: {
      uint8_t k = readByte(e);
      uint16_t mask = readWord(e);
      // The expression's value is kept as a signed 16-bit value for the assignment.
      int16_t v = readExpression(e);
      if (!ending(e)) assignField(e, k, mask, v, true);
      return true;
    }
    case kCtlAssignCommand: {
      uint8_t k = readByte(e);
      uint16_t mask = readWord(e);
      int32_t v = dispatchCommand(e);
      assignField(e, k, mask, v, false);
      return afterCommand(e);
    }
    case kCtlJump:
      vm.pc = readWord(e);
      return true;
    case kCtlSwitch:
      switchOnField(e);
      return true;
    case kCtlEnterBlock:
      enterBlockFromScenario(e);
      return true;
    case kCtlCall:
      callInBlock(e);
      return true;
    case kCtlGoto: {
      uint16_t label = readWord(e);
      vm.pc = findLabel(e, label);
      return true;
    }
    case kCtlReturn:
      returnFromCall(e);
      return true;
    case kCtlCallBlock:
      callOtherBlock(e);
      return true;
    case kCtlEndPlay:
      endPlayThrough(e);
      return false;
    case kCtlJumpUnless: {
      int16_t v = readExpression(e);
      uint16_t target = readWord(e);
      // Jumps only when the expression is 0.
      if (v == 0) vm.pc = target;
      return true;
    }
    default:
      fatalError(e, FatalCode::Malformed);
      return false;
  }
}

}  // namespace

int runInterpreterSteps(Engine& e, int resume, uint64_t maxSteps) {
  VmState& vm = e.st.vm;
  // With resume 0 the run restarts at label 0; otherwise pc stays where it was.
  if (resume == 0) vm.pc = findLabel(e, 0);
  if (ending(e)) return 0;
  vm.labelHint = 1;
  for (uint64_t step = 0; step < maxSteps; ++step) {
    // pc must stay inside the code, which ends where the string area begins.
    if (vm.codeOffset + vm.pc >= vm.stringAreaOffset) {
      fatalError(e, FatalCode::Malformed);
      return 0;
    }
    pumpStep(e);
    vm.blockChanged = false;
    if (ending(e)) return 0;
    atLabel(e);  // moves currentLabel to the label reached, if any
    if (!executeControlByte(e) || ending(e)) return 0;
  }
  // Every path returns 0.
  return 0;
}

int runInterpreter(Engine& e, int resume) {
  return runInterpreterSteps(e, resume, std::numeric_limits<uint64_t>::max());
}

}  // namespace pendrelo
