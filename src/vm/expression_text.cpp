/*
 * Translates between the infix expression syntax and its postfix byte encoding. Compiling is
 * recursive descent by precedence level: each level compiles the next tighter level and emits its
 * operator after both operands. Only '!' and parentheses count against a nesting limit. Rendering
 * goes the other way: buildTree runs the postfix items on a stack of node indices, render prints
 * the tree with only the parentheses that precedence needs, and expressionText recompiles that
 * text. It keeps the text only when it gives back the same bytes, and prints the raw #[…] form
 * otherwise.
 */
#include "vm/expression_text.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "vm/bytecode.h"
#include "vm/text_join.h"

namespace pendrelo {

namespace {

// An operator's text, its byte code and its level; higher levels bind tighter, as in C, from || at
// 1 up to * / % at 6.
struct BinaryOp {
  const char* text;
  uint8_t code;
  int level;
};

constexpr BinaryOp kBinaryOps[] = {
    {"||", kOpOr, 1},  {"&&", kOpAnd, 2},       {"==", kOpEqual, 3},  {"!=", kOpNotEqual, 3},
    {"<", kOpLess, 4}, {"<=", kOpLessEqual, 4}, {">", kOpGreater, 4}, {">=", kOpGreaterEqual, 4},
    {"+", kOpAdd, 5},  {"-", kOpSub, 5},        {"*", kOpMul, 6},     {"/", kOpDiv, 6},
    {"%", kOpMod, 6},
};
constexpr int kLowestLevel = 1;
// The level of '!', tighter than every binary level; compileLevel hands this level on to
// compileUnary.
constexpr int kUnaryLevel = 7;
// How deep parentheses and '!' may nest in one expression: each level is a recursion of the
// compiler and of the renderer, and a source or block of thousands would exhaust the stack.
constexpr int kMaxNesting = 256;

const BinaryOp* binaryByCode(uint8_t code) {
  for (const BinaryOp& op : kBinaryOps) {
    if (op.code == code) return &op;
  }
  return nullptr;
}

// An operand item is four bytes: the marker, the word number, then the 16-bit value low byte
// first. For an immediate the word is kImmediateWord; for a field the value is the mask.
void emitOperand(std::vector<uint8_t>& out, uint8_t word, uint16_t value) {
  out.insert(out.end(),
             {kExprOperand, word, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
}

// An operator item is two bytes: the marker, then the operator code.
void emitOperator(std::vector<uint8_t>& out, uint8_t op) {
  out.insert(out.end(), {kExprOperator, op});
}

bool compileLevel(TokenCursor& cur, int level, int depth, std::vector<uint8_t>& out,
                  std::string& error);

// Only parentheses and '!' raise depth; binary operators chained at one level do not.
bool tooDeep(int depth, std::string& error) {
  if (depth <= kMaxNesting) return false;
  fail(error, "parentheses and '!' nest more than " + std::to_string(kMaxNesting) + " deep");
  return true;
}

bool compilePrimary(TokenCursor& cur, int depth, std::vector<uint8_t>& out, std::string& error) {
  if (cur.acceptPunct("(")) {
    if (tooDeep(depth + 1, error)) return false;
    if (!compileLevel(cur, kLowestLevel, depth + 1, out, error)) return false;
    if (!cur.acceptPunct(")")) return fail(error, "expected )");
    return true;
  }
  // A leading '-' is accepted only before a number, which it negates in 16 bits, e.g. -1 encodes
  // as 0xFFFF.
  bool negative = cur.acceptPunct("-");
  if (cur.peek().kind == TokenKind::Number) {
    int64_t v = cur.next().value;
    if (v > 0xFFFF) return fail(error, "a number in an expression must fit 16 bits");
    emitOperand(out, kImmediateWord, static_cast<uint16_t>(negative ? -v : v));
    return true;
  }
  if (negative) return fail(error, "'-' here must be followed by a number");
  if (cur.isIdent("w")) {
    uint8_t word = 0;
    uint16_t mask = 0;
    if (!parseField(cur, word, mask, error)) return false;
    // Word 255 marks an immediate in the encoding, so a field of it would read back as a number.
    if (word == kImmediateWord) return fail(error, "word 255 cannot be read in an expression");
    emitOperand(out, word, mask);
    return true;
  }
  return fail(error, "expected a number, w[…] or (");
}

bool compileUnary(TokenCursor& cur, int depth, std::vector<uint8_t>& out, std::string& error) {
  if (cur.acceptPunct("!")) {
    if (tooDeep(depth + 1, error)) return false;
    if (!compileUnary(cur, depth + 1, out, error)) return false;
    emitOperator(out, kOpNot);
    return true;
  }
  return compilePrimary(cur, depth, out, error);
}

const BinaryOp* binaryAt(TokenCursor& cur, int level) {
  if (cur.peek().kind != TokenKind::Punct) return nullptr;
  for (const BinaryOp& op : kBinaryOps) {
    if (op.level == level && cur.peek().text == op.text) return &op;
  }
  return nullptr;
}

// Operators at one level are left-associative: a - b - c emits a, b, -, c, -. Example 1 + 2 * 3:
// level 5 compiles 1 and sees +; level 6 then emits 2, 3, *; last comes +.
bool compileLevel(TokenCursor& cur, int level, int depth, std::vector<uint8_t>& out,
                  std::string& error) {
  if (level == kUnaryLevel) return compileUnary(cur, depth, out, error);
  if (!compileLevel(cur, level + 1, depth, out, error)) return false;
  while (const BinaryOp* op = binaryAt(cur, level)) {
    cur.next();
    if (!compileLevel(cur, level + 1, depth, out, error)) return false;
    emitOperator(out, op->code);
  }
  return true;
}

// The raw bytes are copied as given, end byte included, so no end byte is appended after them.
// They must form exactly one whole encoded expression, with no bytes after its end.
bool compileRaw(TokenCursor& cur, std::vector<uint8_t>& out, std::string& error) {
  if (!cur.acceptPunct("[")) return fail(error, "expected [ after #");
  std::vector<uint8_t> bytes;
  while (cur.peek().kind == TokenKind::Number) {
    int64_t v = cur.next().value;
    if (v > 0xFF) return fail(error, "raw expression bytes must be below 256");
    bytes.push_back(static_cast<uint8_t>(v));
  }
  if (!cur.acceptPunct("]")) return fail(error, "expected ] after raw expression bytes");
  if (encodedExpressionLength(bytes) != bytes.size()) {
    return fail(error, "raw expression bytes must end with exactly one end item");
  }
  out.insert(out.end(), bytes.begin(), bytes.end());
  return true;
}

// --- rendering --------------------------------------------------------------------------

struct Node {
  std::string text;  // a leaf's text, or the operator's
  int level = 100;   // binding strength; leaves bind tightest
  int left = -1, right = -1;
  int depth = 0;  // operators on the longest path down to a leaf
};

std::string hex2(uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

std::string rawText(std::span<const uint8_t> bytes) {
  std::string s = "#[";
  for (size_t i = 0; i < bytes.size(); ++i) s += join(i ? " 0x" : "0x", hex2(bytes[i]));
  return join(s, "]");
}

// '!' wraps its operand unless that is a leaf or another '!'. A right operand of equal level is
// wrapped too, because the operators are left-associative: the tree of a - (b - c) keeps its
// parentheses, while that of (a - b) - c prints as a - b - c.
std::string render(const std::vector<Node>& nodes, int n) {
  const Node& node = nodes[static_cast<size_t>(n)];
  if (node.left < 0) return node.text;
  if (node.right < 0) {
    std::string inner = render(nodes, node.left);
    bool wrap = nodes[static_cast<size_t>(node.left)].level < kUnaryLevel;
    return wrap ? join("!(", inner, ")") : join("!", inner);
  }
  std::string l = render(nodes, node.left), r = render(nodes, node.right);
  if (nodes[static_cast<size_t>(node.left)].level < node.level) l = join("(", l, ")");
  if (nodes[static_cast<size_t>(node.right)].level <= node.level) r = join("(", r, ")");
  return join(l, " ", node.text, " ", r);
}

// The operator node over its operands, unless the tree grows deeper than the text may nest.
bool pushOperator(std::vector<Node>& nodes, Node node) {
  // E.g. an operator over a leaf (depth 0) and a '!' node (depth 1) gets depth 2. The limit keeps
  // render's recursion as shallow as the text may nest.
  node.depth = 1 + std::max(nodes[static_cast<size_t>(node.left)].depth,
                            node.right < 0 ? 0 : nodes[static_cast<size_t>(node.right)].depth);
  if (node.depth > kMaxNesting) return false;
  nodes.push_back(std::move(node));
  return true;
}

// Builds the tree of a well-formed encoding; false for anything infix cannot say.
bool buildTree(std::span<const uint8_t> b, std::vector<Node>& nodes, std::vector<int>& stack) {
  // Runs the postfix items: an operand pushes a leaf, '!' replaces the top with its node, and a
  // binary operator pops the right operand and replaces the new top, its left operand, with the
  // node. Success needs the end byte as the very last byte, with exactly one value left.
  for (size_t i = 0; i < b.size();) {
    if (b[i] == kExprEnd) return stack.size() == 1 && i + 1 == b.size();
    if (b[i] == kExprOperand) {
      // An operand item needs all four of its bytes inside the span.
      if (i + 3 >= b.size()) return false;
      uint8_t word = b[i + 1];
      uint16_t v = static_cast<uint16_t>(b[i + 2] | (b[i + 3] << 8));
      nodes.push_back({word == kImmediateWord ? std::to_string(v) : fieldText(word, v)});
      stack.push_back(static_cast<int>(nodes.size() - 1));
      i += 4;
      continue;
    }
    if (b[i] != kExprOperator || i + 1 >= b.size()) return false;
    uint8_t op = b[i + 1];
    i += 2;
    if (op == kOpNot) {
      if (stack.empty()) return false;
      if (!pushOperator(nodes, {"!", kUnaryLevel, stack.back(), -1})) return false;
      stack.back() = static_cast<int>(nodes.size() - 1);
      continue;
    }
    const BinaryOp* bin = binaryByCode(op);
    if (bin == nullptr || stack.size() < 2) return false;
    int r = stack.back();
    stack.pop_back();
    if (!pushOperator(nodes, {bin->text, bin->level, stack.back(), r})) return false;
    stack.back() = static_cast<int>(nodes.size() - 1);
  }
  // Running out of bytes before an end byte also fails.
  return false;
}

}  // namespace

bool parseField(TokenCursor& cur, uint8_t& word, uint16_t& mask, std::string& error) {
  if (!cur.acceptIdent("w") || !cur.acceptPunct("[")) return fail(error, "expected w[");
  if (cur.peek().kind != TokenKind::Number || cur.peek().value > 255) {
    return fail(error, "a word number is 0 … 255");
  }
  word = static_cast<uint8_t>(cur.next().value);
  if (!cur.acceptPunct("]")) return fail(error, "expected ]");
  // Without a mask the whole word is meant, written as 0xFFFF. fieldText leaves the mask out in
  // just that case, so both forms read back the same.
  mask = 0xFFFF;
  if (cur.acceptPunct(".")) {
    if (cur.peek().kind != TokenKind::Number || cur.peek().value > 0xFFFF) {
      return fail(error, "a mask is a 16-bit number");
    }
    mask = static_cast<uint16_t>(cur.next().value);
  }
  return true;
}

std::string fieldText(uint8_t word, uint16_t mask) {
  std::string s = join("w[", std::to_string(word), "]");
  if (mask == 0xFFFF) return s;
  char buf[16];
  std::snprintf(buf, sizeof buf, ".0x%04X", mask);
  return join(s, buf);
}

bool compileExpression(TokenCursor& cur, std::vector<uint8_t>& out, std::string& error) {
  if (cur.acceptPunct("#")) return compileRaw(cur, out, error);
  if (!compileLevel(cur, kLowestLevel, 0, out, error)) return false;
  out.push_back(kExprEnd);
  return true;
}

// Steps item by item without checking them: an operand item takes four bytes and any other item
// two, until the end byte. Example: one operand item and then the end byte give 5.
size_t encodedExpressionLength(std::span<const uint8_t> code) {
  size_t i = 0;
  while (i < code.size()) {
    uint8_t item = code[i];
    if (item == kExprEnd) return i + 1;
    i += (item == kExprOperand) ? 4 : 2;
  }
  return 0;
}

std::string expressionText(std::span<const uint8_t> bytes) {
  std::vector<Node> nodes;
  std::vector<int> stack;
  if (!buildTree(bytes, nodes, stack)) return rawText(bytes);
  std::string text = render(nodes, stack.back());
  // The text must encode back to exactly these bytes, or the raw form is the honest one.
  std::vector<Token> tokens;
  std::string error;
  std::vector<uint8_t> again;
  // Failing to tokenize, to compile, to use up every token, or to match byte for byte all lead to
  // the raw form.
  if (!tokenizeLine(text, tokens, error)) return rawText(bytes);
  TokenCursor cur(tokens);
  if (!compileExpression(cur, again, error) || !cur.atEnd()) return rawText(bytes);
  if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) return rawText(bytes);
  return text;
}

}  // namespace pendrelo
