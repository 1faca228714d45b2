/*
 * Reads the current block's bytecode at pc: bytes, little-endian words, operands and postfix
 * expressions. Every read goes through readByte. readByte reports a read past the block as
 * malformed and returns 0, but still advances the 16-bit pc.
 */
#include "vm/bytecode.h"

#include <array>
#include <cstring>

#include "core/engine.h"
#include "core/reporters.h"
#include "vm/words.h"

namespace pendrelo {

namespace {

size_t codeEnd(const VmState& vm) {
  return vm.stringAreaOffset;
}

int32_t wrapping(uint32_t v) {
  return static_cast<int32_t>(v);
}

}  // namespace

uint8_t readByte(Engine& e) {
  VmState& vm = e.st.vm;
  size_t at = vm.codeOffset + vm.pc;
  // pc wraps at 65536 and advances before the bounds check, so a failed read still moves it.
  vm.pc = static_cast<uint16_t>(vm.pc + 1);
  if (at >= vm.blockLength || at >= vm.blockBuffer.size()) {
    fatalError(e, FatalCode::Malformed);
    return 0;
  }
  return vm.blockBuffer[at];
}

uint16_t readWord(Engine& e) {
  uint8_t lo = readByte(e);
  uint8_t hi = readByte(e);
  return static_cast<uint16_t>(lo | (hi << 8));
}

uint16_t readOperand(Engine& e) {
  uint8_t k = readByte(e);
  uint16_t w = readWord(e);
  // An operand is a kind byte followed by a word. Kind 0xFF makes the word the value; any other
  // kind passes both to readField.
  if (k == kImmediateWord) return w;
  return readField(e, k, w);
}

bool isBinaryOperator(uint8_t op) {
  return op <= kOpLess || op == kOpAnd || op == kOpOr || (op >= kOpAdd && op <= kOpMod);
}

int32_t applyBinary(Engine& e, uint8_t op, int32_t a, int32_t b) {
  uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  switch (op) {
    case kOpGreater:
      return a > b;
    case kOpLessEqual:
      return a <= b;
    case kOpNotEqual:
      return a != b;
    case kOpEqual:
      return a == b;
    case kOpGreaterEqual:
      return a >= b;
    case kOpLess:
      return a < b;
    case kOpAnd:
      return a != 0 && b != 0;
    case kOpOr:
      return a != 0 || b != 0;
    case kOpAdd:
      return wrapping(ua + ub);
    case kOpSub:
      return wrapping(ua - ub);
    case kOpMul:
      return wrapping(ua * ub);
    case kOpDiv:
      // Division by zero yields 0 without an error, unlike modulo.
      if (b == 0) return 0;
      if (b == -1) return wrapping(0u - ua);  // INT32_MIN / -1 wraps instead of trapping
      return a / b;
    case kOpMod:
      if (b == 0) {
        fatalError(e, FatalCode::Malformed);
        return 0;
      }
      if (b == -1) return 0;
      return a % b;
    default:
      return a;
  }
}

// Example: the bytes 00 FF 05 00, 00 FF 03 00, 01 14, FF push 5, push 3, add them (0x14 is kOpAdd)
// to give 8, and end. The result is the bottom stack entry, cut to 16 bits.
int16_t readExpression(Engine& e) {
  VmState& vm = e.st.vm;
  std::array<int32_t, kExprStackSize> stack{};
  int depth = 0;
  auto malformed = [&e]() -> int16_t {
    fatalError(e, FatalCode::Malformed);
    return 0;
  };
  for (;;) {
    if (e.st.shell.runState == kEnding) return 0;
    // Checked before every item, so the expression must end inside the bytecode, before the string
    // area.
    if (vm.codeOffset + vm.pc >= codeEnd(vm)) return malformed();  // no end byte
    uint8_t item = readByte(e);
    if (item == kExprEnd) {
      if (depth == 0) return malformed();
      return static_cast<int16_t>(stack[0]);
    }
    if (item == kExprOperand) {
      uint16_t v = readOperand(e);
      if (depth == kExprStackSize) return malformed();
      stack[static_cast<size_t>(depth++)] = v;
      continue;
    }
    // Any other item byte is followed by an operator code. Codes that are neither kOpNot nor
    // binary are skipped, and the stack is left unchanged.
    uint8_t op = readByte(e);
    if (op == kOpNot) {
      if (depth < 1) return malformed();
      int32_t& top = stack[static_cast<size_t>(depth - 1)];
      top = top == 0;
    } else if (isBinaryOperator(op)) {
      if (depth < 2) return malformed();
      int32_t b = stack[static_cast<size_t>(depth - 1)];
      int32_t& a = stack[static_cast<size_t>(depth - 2)];
      a = applyBinary(e, op, a, b);
      --depth;
    }
  }
}

std::string_view stringAt(Engine& e, uint16_t offset) {
  const VmState& vm = e.st.vm;
  size_t start = vm.stringAreaOffset + offset;
  size_t end = std::min(vm.blockLength, vm.blockBuffer.size());
  if (start >= end) return {};
  const char* p = reinterpret_cast<const char*>(vm.blockBuffer.data() + start);
  // strnlen stops at the block's end, so a text without its NUL ends there.
  return std::string_view(p, strnlen(p, end - start));
}

}  // namespace pendrelo
