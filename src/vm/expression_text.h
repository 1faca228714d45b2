// Infix expressions of the scenario language and their postfix encoding in the bytecode.
//   operands:  123, 0x7B, -1 (an immediate 16-bit value), w[245] (a whole word),
//              w[245].0x00F0 (the field of a mask), #[00 FF 01 00 FF] (raw expression bytes)
//   operators: ! * / % + - < <= > >= == != && || with C precedence, and parentheses
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vm/asm_lexer.h"

namespace pendrelo {

// Compiles the expression at the cursor, end byte included, into out.
bool compileExpression(TokenCursor& cur, std::vector<uint8_t>& out, std::string& error);
// The field "w[k]" or "w[k].0xMMMM" at the cursor.
bool parseField(TokenCursor& cur, uint8_t& word, uint16_t& mask, std::string& error);
std::string fieldText(uint8_t word, uint16_t mask);

// Length of the encoded expression that starts at code[0] (end byte included), or 0 when it
// does not end inside code.
size_t encodedExpressionLength(std::span<const uint8_t> code);
// The infix text of one encoded expression (its exact bytes, end byte included). Falls back to
// the raw #[…] form when infix would not encode back to the same bytes.
std::string expressionText(std::span<const uint8_t> bytes);

}  // namespace pendrelo
