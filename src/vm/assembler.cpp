/*
 * Assembles the scenario source of one block into a BlockImage and then into block bytes.
 * assembleBlock feeds each line to Assembler::line, which tokenizes it and dispatches one
 * statement. A statement is an optional '@name:' marker followed by an assignment, a directive, a
 * flow word or a command, and each appends control bytes and operands to the code buffer. A jump
 * target that names a marker is written as a zero word and recorded as a fixup, so markers can be
 * used before they are defined. finish patches the fixups from markers_ once every line is read,
 * then encodes the image.
 */
#include "vm/assembler.h"

#include <map>

#include "vm/asm_lexer.h"
#include "vm/block_image.h"
#include "vm/control_bytes.h"
#include "vm/expression_text.h"
#include "vm/opcode_table.h"
#include "vm/scenario_text.h"

namespace pendrelo {

namespace {

// A marker use waiting for its offset. line is kept for the error message, because finish runs
// only after every line is read.
struct Fixup {
  size_t at;  // where the 16-bit offset goes: code position, or label index when inLabels
  bool inLabels;
  std::string marker;
  int line;
};

class Assembler {
 public:
  bool line(std::string_view text, int number, std::string& error);
  bool finish(AssembledBlock& out, std::string& error);

 private:
  bool statement(TokenCursor& cur, std::string& error);
  bool directive(const std::string& word, TokenCursor& cur, bool& handled, std::string& error);
  bool flow(const std::string& word, TokenCursor& cur, bool& handled, std::string& error);
  bool assignment(TokenCursor& cur, std::string& error);
  bool command(int opcode, TokenCursor& cur, std::string& error);
  bool switchStatement(TokenCursor& cur, std::string& error);
  bool target(TokenCursor& cur, std::string& error);
  bool number(TokenCursor& cur, int64_t max, int64_t& v, std::string& error);
  bool text(TokenCursor& cur, std::string& error);
  // Little-endian: low byte first.
  void word(uint16_t v) { code().insert(code().end(), {uint8_t(v), uint8_t(v >> 8)}); }
  // Returns true so it can start a chain of && in flow.
  bool byte(uint8_t v) {
    code().push_back(v);
    return true;
  }
  std::vector<uint8_t>& code() { return image_.code; }

  BlockImage image_;
  // Marker name to the code offset where it was defined.
  std::map<std::string, uint16_t> markers_;
  // Shift-JIS text to its offset in the string area, so a repeated text is stored only once.
  std::map<std::string, uint16_t> strings_;
  std::vector<Fixup> fixups_;
  int lineNumber_ = 0;
  // Stays -1 until a 'block' directive sets it.
  int blockNumber_ = -1;
};

bool Assembler::number(TokenCursor& cur, int64_t max, int64_t& v, std::string& error) {
  if (cur.peek().kind != TokenKind::Number) return fail(error, "expected a number");
  v = cur.next().value;
  if (v > max) return fail(error, "number larger than " + std::to_string(max));
  return true;
}

bool Assembler::target(TokenCursor& cur, std::string& error) {
  if (cur.peek().kind == TokenKind::Marker) {
    // Writes a zero placeholder that finish overwrites with the marker's offset.
    fixups_.push_back({code().size(), false, cur.next().text, lineNumber_});
    word(0);
    return true;
  }
  int64_t v = 0;
  if (!number(cur, 0xFFFF, v, error)) return fail(error, "expected @marker or a code offset");
  word(static_cast<uint16_t>(v));
  return true;
}

bool Assembler::text(TokenCursor& cur, std::string& error) {
  if (cur.peek().kind == TokenKind::StringOffset) {
    int64_t v = cur.next().value;
    if (v > 0xFFFF) return fail(error, "string offset larger than 65535");
    word(static_cast<uint16_t>(v));
    return true;
  }
  if (cur.peek().kind != TokenKind::String) return fail(error, "expected a text \"…\" or $offset");
  std::string sjis;
  if (!unquoteToSjis(cur.next().text, sjis, error)) return false;
  // Example: texts "A" then "BC" take offsets 0 and 2, each followed by a NUL byte. A later "A"
  // reuses offset 0.
  auto found = strings_.find(sjis);
  if (found == strings_.end()) {
    // Checked before appending, so the start offset of the new text always fits in 16 bits, even
    // if its bytes run past 65535.
    if (image_.strings.size() > 0xFFFF) return fail(error, "string area beyond 65535 bytes");
    found = strings_.emplace(sjis, static_cast<uint16_t>(image_.strings.size())).first;
    image_.strings.insert(image_.strings.end(), sjis.begin(), sjis.end());
    image_.strings.push_back(0);
  }
  word(found->second);
  return true;
}

bool Assembler::command(int opcode, TokenCursor& cur, std::string& error) {
  const OpcodeInfo& info = opcodeTable()[static_cast<size_t>(opcode)];
  if (opcode > 255) return fail(error, "entry 256 has no opcode byte");
  byte(static_cast<uint8_t>(opcode));
  // Operand letters: 'E' compiles an expression, 'S' a text, and any other letter reads a number
  // up to 65535. Operands are separated by commas, with none before the first.
  for (const char* k = info.operands; *k != '\0'; ++k) {
    if (k != info.operands && !cur.acceptPunct(",")) {
      return fail(error, std::string(info.name) + " takes operands " + info.operands);
    }
    int64_t v = 0;
    bool ok = *k == 'E'   ? compileExpression(cur, code(), error)
              : *k == 'S' ? text(cur, error)
                          : number(cur, 0xFFFF, v, error);
    if (!ok) return false;
    // Only a 'W' operand writes its number, as a word.
    if (*k == 'W') word(static_cast<uint16_t>(v));
  }
  return true;
}

int commandOpcode(const Token& t) {
  if (t.kind != TokenKind::Ident) return -1;
  int op = opcodeByName(t.text);
  if (op >= 0) return op;
  // 'op_' with one to three digits names an opcode by number. For example, 'op_42' gives 42 when
  // 42 < kOpcodeCount. Any non-digit rejects the name.
  if (t.text.rfind("op_", 0) == 0 && t.text.size() > 3 && t.text.size() <= 6) {
    int n = 0;
    for (char c : t.text.substr(3)) {
      if (c < '0' || c > '9') return -1;
      n = n * 10 + (c - '0');
    }
    return n < kOpcodeCount ? n : -1;
  }
  return -1;
}

bool Assembler::assignment(TokenCursor& cur, std::string& error) {
  uint8_t k = 0;
  uint16_t mask = 0;
  if (!parseField(cur, k, mask, error)) return false;
  if (!cur.acceptPunct("=")) return fail(error, "expected = after the field");
  int opcode = commandOpcode(cur.peek());
  // When the right side starts with a command name, the opcode and its operands follow the field
  // instead of an expression. The layout is control byte, field byte, mask word, then the value.
  byte(opcode >= 0 ? kCtlAssignCommand : kCtlAssign);
  byte(k);
  word(mask);
  if (opcode < 0) return compileExpression(cur, code(), error);
  cur.next();
  return command(opcode, cur, error);
}

bool Assembler::switchStatement(TokenCursor& cur, std::string& error) {
  uint8_t k = 0;
  uint16_t mask = 0;
  // Layout: control byte, field byte, mask word, default target, case count, then for each case a
  // value byte and a target word.
  byte(kCtlSwitch);
  if (!parseField(cur, k, mask, error)) return false;
  byte(k);
  word(mask);
  if (!cur.acceptIdent("default")) return fail(error, "expected default after the field");
  if (!target(cur, error)) return false;
  // The count is not known until all cases are read, so its byte is patched below.
  size_t countAt = code().size();
  byte(0);
  int count = 0;
  while (cur.acceptPunct(",")) {
    int64_t v = kSwitchAnyValue;
    // 'any' keeps kSwitchAnyValue, and numeric case values stop at 254.
    if (!cur.acceptIdent("any") && !number(cur, 0xFE, v, error)) {
      return fail(error, "a case value is 0 … 254 or any");
    }
    byte(static_cast<uint8_t>(v));
    if (!target(cur, error)) return false;
    // Checked after the case is emitted. The line then fails, and assembly stops.
    if (++count > 255) return fail(error, "a switch has at most 255 cases");
  }
  code()[countAt] = static_cast<uint8_t>(count);
  return true;
}

bool Assembler::directive(const std::string& w, TokenCursor& cur, bool& handled,
                          std::string& error) {
  handled = true;
  int64_t a = 0, b = 0;
  if (w == "block") {
    if (!number(cur, 0xFFFF, a, error)) return false;
    blockNumber_ = static_cast<int>(a);
  } else if (w == "header") {
    if (!number(cur, 0xFFFFFFFF, a, error) || !number(cur, 0xFFFFFFFF, b, error)) return false;
    image_.header0 = static_cast<uint32_t>(a);
    image_.header8 = static_cast<uint32_t>(b);
  } else if (w == "label") {
    if (!number(cur, 0xFFFF, a, error)) return false;
    // The label points at the next byte of code, the current end of the buffer.
    image_.labels.push_back({static_cast<uint16_t>(a), static_cast<uint16_t>(code().size())});
  } else if (w == "label_at") {
    if (!number(cur, 0xFFFF, a, error)) return false;
    size_t at = code().size();
    // target appends the offset word to the code. The word is read back and its two bytes removed.
    // If target recorded a marker fixup at that position, the fixup is moved to the label entry
    // pushed below, so finish patches the label instead of the code.
    if (!target(cur, error)) return false;  // borrows the code buffer for the offset
    uint16_t offset = static_cast<uint16_t>(code()[at] | (code()[at + 1] << 8));
    code().resize(at);
    if (!fixups_.empty() && fixups_.back().at == at && !fixups_.back().inLabels) {
      fixups_.back() = {image_.labels.size(), true, fixups_.back().marker, lineNumber_};
    }
    image_.labels.push_back({static_cast<uint16_t>(a), offset});
  } else if (w == "bytes" || w == "string_area") {
    // Both append raw bytes of 0…255. Commas between the numbers are optional.
    auto& dest = w == "bytes" ? code() : image_.strings;
    do {
      if (!number(cur, 0xFF, a, error)) return false;
      dest.push_back(static_cast<uint8_t>(a));
    } while (cur.acceptPunct(",") || cur.peek().kind == TokenKind::Number);
  } else {
    handled = false;
  }
  return true;
}

bool Assembler::flow(const std::string& w, TokenCursor& cur, bool& handled, std::string& error) {
  handled = true;
  int64_t v = 0;
  auto expr = [&]() { return compileExpression(cur, code(), error); };
  // fail returns false, so a missing comma ends the && chain.
  auto comma = [&]() { return cur.acceptPunct(",") || fail(error, "expected ,"); };
  // Each flow word writes its control byte, then its operands. The && chain stops at the first
  // operand that fails.
  if (w == "jump") return byte(kCtlJump) && target(cur, error);
  if (w == "switch") return switchStatement(cur, error);
  if (w == "enter") return byte(kCtlEnterBlock) && expr();
  if (w == "call") return byte(kCtlCall) && expr() && comma() && expr();
  if (w == "callblock")
    return byte(kCtlCallBlock) && expr() && comma() && expr() && comma() && expr();
  if (w == "return") return byte(kCtlReturn) && true;
  if (w == "end") return byte(kCtlEndPlay) && true;
  if (w == "goto") {
    byte(kCtlGoto);
    if (!number(cur, 0xFFFF, v, error)) return false;
    word(static_cast<uint16_t>(v));
    return true;
  }
  // The condition expression comes first, then the word 'jump', then the target.
  if (w == "unless") {
    byte(kCtlJumpUnless);
    if (!expr()) return false;
    if (!cur.acceptIdent("jump")) return fail(error, "expected jump after the condition");
    return target(cur, error);
  }
  handled = false;
  return true;
}

bool Assembler::statement(TokenCursor& cur, std::string& error) {
  // '@name:' defines a marker at the current code offset. The rest of the line may hold a
  // statement or nothing.
  if (cur.peek().kind == TokenKind::Marker && cur.peek(1).kind == TokenKind::Punct &&
      cur.peek(1).text == ":") {
    std::string name = cur.next().text;
    cur.next();
    if (!markers_.emplace(name, static_cast<uint16_t>(code().size())).second) {
      return fail(error, "marker @" + name + " defined twice");
    }
    if (cur.atEnd()) return true;
  }
  // A statement starting with the identifier 'w' is always an assignment.
  if (cur.isIdent("w")) return assignment(cur, error);
  if (cur.peek().kind != TokenKind::Ident) return fail(error, "expected a statement");
  // Computed before directive and flow words are tried, and those words take precedence. A command
  // whose name equals one of them is reachable only as 'op_N'.
  int opcode = commandOpcode(cur.peek());
  std::string w = cur.next().text;
  bool handled = false;
  if (!directive(w, cur, handled, error)) return false;
  if (handled) return true;
  if (!flow(w, cur, handled, error)) return false;
  if (handled) return true;
  if (opcode < 0) return fail(error, "unknown command " + w);
  // A command outside an assignment is prefixed by kCtlCommand.
  byte(kCtlCommand);
  return command(opcode, cur, error);
}

bool Assembler::line(std::string_view text, int number, std::string& error) {
  lineNumber_ = number;
  std::vector<Token> tokens;
  if (!tokenizeLine(text, tokens, error)) return false;
  TokenCursor cur(tokens);
  if (cur.atEnd()) return true;
  if (!statement(cur, error)) return false;
  // A statement must use up the whole line; leftover tokens are an error.
  if (!cur.atEnd()) return fail(error, "unexpected '" + cur.peek().text + "'");
  // Checked after every line, so code offsets stored as 16-bit words stay in range.
  if (code().size() > 0xFFFF) return fail(error, "bytecode beyond 65535 bytes");
  return true;
}

bool Assembler::finish(AssembledBlock& out, std::string& error) {
  for (const Fixup& f : fixups_) {
    auto found = markers_.find(f.marker);
    if (found == markers_.end()) {
      // assembleBlock does not prefix errors from finish, so the line where the marker was used is
      // added here.
      return fail(error, std::to_string(f.line) + ": unknown marker @" + f.marker);
    }
    if (f.inLabels) {
      image_.labels[f.at].offset = found->second;
    } else {
      code()[f.at] = static_cast<uint8_t>(found->second);
      code()[f.at + 1] = static_cast<uint8_t>(found->second >> 8);
    }
  }
  out.blockNumber = blockNumber_;
  return encodeBlock(image_, out.bytes, error);
}

}  // namespace

bool assembleBlock(std::string_view source, AssembledBlock& out, std::string& error) {
  Assembler a;
  int number = 0;
  // The '<=' lets a source without a final newline still assemble its last line. A final newline
  // yields one extra empty line, which has no tokens and is skipped.
  for (size_t start = 0; start <= source.size();) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view text = source.substr(start, end - start);
    // Lines ending in CR LF lose the CR.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    ++number;
    if (!a.line(text, number, error)) {
      error = std::to_string(number) + ": " + error;
      return false;
    }
    start = end + 1;
  }
  return a.finish(out, error);
}

}  // namespace pendrelo
