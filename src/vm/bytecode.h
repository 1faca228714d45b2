// The bytecode readers every command uses: bytes, words, operands and postfix expressions.
// Reading past the decoded block, an expression without its end byte and a stack beyond 256
// entries are malformed bytecode and stop the game with fatal error 9.
#pragma once
#include <cstdint>
#include <string_view>

namespace pendrelo {

struct Engine;

// Item bytes of an expression.
constexpr uint8_t kExprOperand = 0x00;
constexpr uint8_t kExprEnd = 0xFF;
constexpr uint8_t kExprOperator = 0x01;   // any other byte introduces an operator; we write 0x01
constexpr uint8_t kImmediateWord = 0xFF;  // operand word number that means "immediate value"
constexpr int kExprStackSize = 256;

enum ExprOp : uint8_t {
  kOpGreater = 0,
  kOpLessEqual = 1,
  kOpNotEqual = 2,
  kOpEqual = 3,
  kOpGreaterEqual = 4,
  kOpLess = 5,
  kOpNot = 10,
  kOpAnd = 11,
  kOpOr = 12,
  kOpAdd = 20,
  kOpSub = 21,
  kOpMul = 22,
  kOpDiv = 23,
  kOpMod = 24,
};

uint8_t readByte(Engine& e);
uint16_t readWord(Engine& e);
uint16_t readOperand(Engine& e);
int16_t readExpression(Engine& e);

// Applies a binary operator; modulo by zero reports fatal error 9 and yields 0. Unknown codes
// leave a unchanged.
int32_t applyBinary(Engine& e, uint8_t op, int32_t a, int32_t b);
bool isBinaryOperator(uint8_t op);

// The NUL-terminated Shift-JIS text at an offset of the string area, cut at the block's end.
std::string_view stringAt(Engine& e, uint16_t offset);

}  // namespace pendrelo
