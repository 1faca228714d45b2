/*
 * Tests the stack evaluator readExpression and the byte readers on code installed in a VmRig.
 * Expressions are postfix: imm and field push operands, op applies an operator to the top of the
 * stack, and 0xFF ends the expression. The value is the bottom stack element, and malformed input
 * stops with fatal code 9.
 */
#include "vm/bytecode.h"

#include <gtest/gtest.h>

#include "vm_rig.h"

namespace pendrelo {
namespace {

using testing::cat;
using testing::field;
using testing::imm;
using testing::op;
using testing::VmRig;

// Evaluates the encoded expression; fatal holds the fatal error code or -1.
int16_t evaluate(const std::vector<uint8_t>& code, int* fatal = nullptr, VmRig* rig = nullptr) {
  // A caller passes its own rig to preset scenario words before evaluating.
  VmRig local;
  VmRig& r = rig ? *rig : local;
  r.loadCode(code);
  int16_t v = readExpression(r.e());
  if (fatal) *fatal = r.fatalCode();
  return v;
}

std::vector<uint8_t> binary(uint16_t a, uint16_t b, uint8_t code) {
  return cat({imm(a), imm(b), op(code), {0xFF}});
}

TEST(Expression, EveryBinaryOperator) {
  struct Case {
    uint8_t code;
    uint16_t a, b;
    int16_t result;
  };
  const uint16_t minus5 = static_cast<uint16_t>(-5);
  // Each row traces op(code) on a and b. For example, code 0 gives 1 for 7, 3 and 0 for 3, 7, and
  // codes 20–24 act as +, -, *, / and %.
  const Case cases[] = {
      {0, 7, 3, 1},
      {0, 3, 7, 0},
      {1, 3, 3, 1},
      {1, 7, 3, 0},
      {2, 7, 3, 1},
      {2, 3, 3, 0},
      {3, 3, 3, 1},
      {3, 7, 3, 0},
      {4, 3, 3, 1},
      {4, 2, 3, 0},
      {5, 2, 3, 1},
      {5, 3, 3, 0},
      {11, 7, 3, 1},
      {11, 7, 0, 0},
      {12, 0, 3, 1},
      {12, 0, 0, 0},
      {20, 7, 3, 10},
      {21, 3, 7, -4},
      {22, 7, 3, 21},
      {23, 7, 3, 2},
      {23, 3, 0, 0},
      {24, 7, 3, 1},
      // Operands are pushed as 0 … 65535, so "negative" values only arise from arithmetic;
      // comparisons are signed 32-bit.
      {0, minus5, 3, 1},
  };
  for (const Case& c : cases) {
    int fatal = 0;
    EXPECT_EQ(evaluate(binary(c.a, c.b, c.code), &fatal), c.result)
        << "op " << int(c.code) << " " << c.a << " " << c.b;
    EXPECT_EQ(fatal, -1);
  }
}

TEST(Expression, SignedResultsFromArithmetic) {
  // (0 - 7) / 2 = -3 (toward zero); (0 - 7) % 2 = -1 (sign of a); (0 - 7) < 1 is true.
  auto negSeven = cat({imm(0), imm(7), op(21)});
  EXPECT_EQ(evaluate(cat({negSeven, imm(2), op(23), {0xFF}})), -3);
  EXPECT_EQ(evaluate(cat({negSeven, imm(2), op(24), {0xFF}})), -1);
  EXPECT_EQ(evaluate(cat({negSeven, imm(1), op(5), {0xFF}})), 1);
}

TEST(Expression, NotIsUnaryAndInPlace) {
  EXPECT_EQ(evaluate(cat({imm(0), op(10), {0xFF}})), 1);
  EXPECT_EQ(evaluate(cat({imm(5), op(10), {0xFF}})), 0);
  // Not replaces the top element, so 4, 0 becomes 4, 1, and the addition gives 5.
  EXPECT_EQ(evaluate(cat({imm(4), imm(0), op(10), op(20), {0xFF}})), 5);
}

TEST(Expression, UnknownOperatorsAreIgnoredAndAnyItemByteIntroducesOne) {
  EXPECT_EQ(evaluate(cat({imm(4), op(99), {0xFF}})), 4);
  // A 0x7E byte followed by 20 still adds, giving 4 + 3 = 7.
  EXPECT_EQ(evaluate(cat({imm(4), imm(3), {0x7E, 20}, {0xFF}})), 7);
}

TEST(Expression, ResultIsTheBottomElementTruncatedTo16Bits) {
  // 300 * 300 = 90000 keeps only its low 16 bits, 24464.
  EXPECT_EQ(evaluate(cat({imm(300), imm(300), op(22), {0xFF}})), static_cast<int16_t>(90000));
  // Two elements remain at the end, and the bottom one, 9, is the result.
  EXPECT_EQ(evaluate(cat({imm(9), imm(8), {0xFF}})), 9);
  EXPECT_EQ(evaluate(cat({imm(65535), {0xFF}})), -1);
}

TEST(Expression, OperandsReadFields) {
  VmRig r;
  r.vm().scenarioWords[245] = 0x0350;
  // Fields are shifted down to bit 0: 0x0350 under 0x00F0 is 5, under 0x0F00 is 3, and 5 + 3 = 8.
  EXPECT_EQ(evaluate(cat({field(245, 0x00F0), field(245, 0x0F00), op(20), {0xFF}}), nullptr, &r),
            8);
}

TEST(Expression, DivisionByZeroIsSilentModuloByZeroIsFatal) {
  int fatal = 0;
  EXPECT_EQ(evaluate(binary(3, 0, 23), &fatal), 0);
  EXPECT_EQ(fatal, -1);
  EXPECT_EQ(evaluate(binary(3, 0, 24), &fatal), 0);
  EXPECT_EQ(fatal, 9);
}

TEST(Expression, MalformedEncodingsStopWithFatalError9) {
  std::vector<uint8_t> full;
  // 256 immediates fill the stack exactly.
  for (int i = 0; i < 256; ++i) full = cat({full, imm(1)});
  std::vector<uint8_t> overflow = cat({full, imm(1), {0xFF}});
  const std::vector<std::vector<uint8_t>> cases = {
      cat({full, {0xFF}}),            // 256 entries are fine …
      overflow,                       // … the 257th is not
      cat({imm(1), imm(2)}),          // no end byte before the end of the bytecode
      cat({imm(1), op(20), {0xFF}}),  // a binary operator with one element
      cat({op(10), {0xFF}}),          // not on an empty stack
      {0xFF},                         // end with nothing on the stack
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    int fatal = 0;
    evaluate(cases[i], &fatal);
    EXPECT_EQ(fatal, i == 0 ? -1 : 9) << "case " << i;
  }
}

TEST(Readers, OperandsWordsAndBytesAdvancePc) {
  VmRig r;
  r.vm().scenarioWords[3] = 0x00A0;
  // 0x07 is read as a byte and 0x34 0x12 as the word 0x1234. 0xFF 0x78 0x56 is an immediate
  // operand, and 0x03 0xF0 0x00 is word 3 under mask 0x00F0, so 0xA0 is shifted down to 0xA. That
  // makes 9 bytes read, leaving 0x11 unread.
  r.loadCode({0x07, 0x34, 0x12, 0xFF, 0x78, 0x56, 0x03, 0xF0, 0x00, 0x11});
  EXPECT_EQ(readByte(r.e()), 0x07);
  EXPECT_EQ(readWord(r.e()), 0x1234);
  EXPECT_EQ(readOperand(r.e()), 0x5678);
  EXPECT_EQ(readOperand(r.e()), 0xA);
  EXPECT_EQ(r.vm().pc, 9);
}

TEST(Readers, ReadingPastTheBlockIsFatal) {
  VmRig r;
  r.loadCode({0x07});
  readWord(r.e());
  EXPECT_EQ(r.fatalCode(), 9);
}

TEST(Readers, StringAtStopsAtTheTerminatorOrTheBlockEnd) {
  VmRig r;
  // Byte 6 declares a 1-byte code area (0x0D), so the string area starts at index 13. It holds
  // "ab", a terminator, and "cd", which runs to the block's end with no terminator.
  std::vector<uint8_t> block = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x0D, 'a', 'b', 0, 'c', 'd'};
  r.install(block);
  EXPECT_EQ(stringAt(r.e(), 0), "ab");
  EXPECT_EQ(stringAt(r.e(), 3), "cd");
  EXPECT_EQ(stringAt(r.e(), 40), "");
}

}  // namespace
}  // namespace pendrelo
