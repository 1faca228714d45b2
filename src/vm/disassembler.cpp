/*
 * Turns one scenario block into assembler source, and also lists the commands a block uses.
 * Decoder reads the code from a given offset by control byte and by the operand kinds in the
 * opcode table, and yields one Instr; when the bytes fit no form it yields a one-byte raw entry
 * instead. Printer first decodes the whole code, collecting each instruction start and the jump
 * targets that land on one. It then decides whether texts and labels can be written inline or must
 * be dumped as explicit areas. Last it prints the headers, the areas and one line per instruction,
 * with labels and markers between them and raw bytes gathered into "bytes" lines.
 */
#include "vm/disassembler.h"

#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "base/le.h"
#include "vm/block_image.h"
#include "vm/control_bytes.h"
#include "vm/expression_text.h"
#include "vm/opcode_table.h"
#include "vm/scenario_text.h"
#include "vm/text_join.h"

namespace pendrelo {

namespace {

// One operand of a decoded instruction: 'E' expression, 'S' text, 'W' word, 'T' code offset.
struct Operand {
  // Kind letter as in the opcode table's operand strings.
  char kind;
  // Where the operand's bytes lie inside the code; for 'E' they cover the whole encoded
  // expression, end byte included.
  size_t at, len;
  // The little-endian 16-bit word for 'S', 'W' and 'T'; it stays 0 for 'E', whose text is rendered
  // from the bytes at at/len.
  uint16_t value;
};

struct Instr {
  // A raw entry keeps len 1, so a walk over the code moves on to the very next byte.
  size_t at = 0, len = 1;
  bool raw = true;  // not decodable: printed as a byte
  uint8_t control = 0;
  int opcode = -1;
  uint8_t word = 0;
  uint16_t mask = 0;
  std::vector<Operand> ops;
  // Case i pairs caseValues[i] with ops[i + 1], because ops[0] is the default target.
  std::vector<uint8_t> caseValues;  // switch: one per 'T' after the default
};

class Decoder {
 public:
  explicit Decoder(std::span<const uint8_t> code) : code_(code) {}
  Instr decode(size_t at);

 private:
  // Bounds check that every read goes through: n more bytes must end at or before the end of the
  // code.
  bool need(size_t n) const { return pos_ + n <= code_.size(); }
  bool u8(uint8_t& v) { return need(1) && (v = code_[pos_++], true); }
  bool u16(uint16_t& v) {
    if (!need(2)) return false;
    v = loadLe16(code_.data() + pos_);
    pos_ += 2;
    return true;
  }
  bool operand(char kind, Instr& in);
  bool command(Instr& in);
  bool body(Instr& in);

  std::span<const uint8_t> code_;
  size_t pos_ = 0;
};

// An 'E' operand spans its whole encoded expression; every other kind is one 16-bit word. The
// operand is recorded only when all of its bytes lie inside the code.
bool Decoder::operand(char kind, Instr& in) {
  size_t start = pos_;
  uint16_t v = 0;
  if (kind == 'E') {
    size_t len = encodedExpressionLength(code_.subspan(pos_));
    if (len == 0) return false;
    pos_ += len;
  } else if (!u16(v)) {
    return false;
  }
  in.ops.push_back({kind, start, pos_ - start, v});
  return true;
}

// The opcode byte selects the operand-kind string in the opcode table; an operand that runs past
// the code fails the whole instruction.
bool Decoder::command(Instr& in) {
  uint8_t op = 0;
  if (!u8(op)) return false;
  in.opcode = op;
  for (const char* k = opcodeTable()[op].operands; *k != '\0'; ++k) {
    if (!operand(*k, in)) return false;
  }
  return true;
}

// Reads the bytes after the control byte in the layouts listed in control_bytes.h. An unknown
// control byte, or any read past the end, gives false.
bool Decoder::body(Instr& in) {
  uint8_t count = 0;
  switch (in.control) {
    case kCtlCommand:
      return command(in);
    case kCtlAssign:
      return u8(in.word) && u16(in.mask) && operand('E', in);
    case kCtlAssignCommand:
      return u8(in.word) && u16(in.mask) && command(in);
    case kCtlJump:
      return operand('T', in);
    case kCtlSwitch:
      if (!u8(in.word) || !u16(in.mask) || !operand('T', in) || !u8(count)) return false;
      for (int i = 0; i < count; ++i) {
        uint8_t v = 0;
        if (!u8(v) || !operand('T', in)) return false;
        in.caseValues.push_back(v);
      }
      return true;
    case kCtlEnterBlock:
      return operand('E', in);
    case kCtlCall:
      return operand('E', in) && operand('E', in);
    case kCtlGoto:
      return operand('W', in);
    case kCtlReturn:
    case kCtlEndPlay:
      return true;
    case kCtlCallBlock:
      return operand('E', in) && operand('E', in) && operand('E', in);
    case kCtlJumpUnless:
      return operand('E', in) && operand('T', in);
    default:
      return false;
  }
}

// The control byte at at is read without a bounds check, so at must be inside the code. On failure
// the partial instruction is replaced by a one-byte raw entry, and the walk tries again at at + 1.
Instr Decoder::decode(size_t at) {
  Instr in;
  in.at = at;
  in.control = code_[at];
  pos_ = at + 1;
  if (body(in)) {
    in.raw = false;
    in.len = pos_ - at;
  } else {
    in = Instr{};
    in.at = at;
    in.control = code_[at];
  }
  return in;
}

// Zero-padded upper-case hex with a 0x prefix, e.g. hex(0x1A, 4) gives 0x001A.
std::string hex(unsigned v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*X", digits, v);
  return buf;
}

class Printer {
 public:
  explicit Printer(const BlockImage& image) : image_(image) {}
  std::string run(int blockNumber);

 private:
  void decodeAll();
  bool stringsCanonical() const;
  bool labelsCanonical() const;
  std::string targetText(uint16_t offset) const;
  std::string operandText(const Operand& op) const;
  std::string commandText(const Instr& in) const;
  std::string instrText(const Instr& in) const;
  void printPosition(size_t at, std::string& out, std::vector<uint8_t>& rawRun);

  const BlockImage& image_;
  std::vector<Instr> instrs_;
  // Holds each instruction start plus the code size, so a label or target at the very end still
  // counts as a boundary.
  std::set<size_t> boundaries_;
  // Jump targets that fall on an instruction start; only these get an @L_ name and a line of their
  // own.
  std::set<uint16_t> markers_;
  bool inlineStrings_ = false, inlineLabels_ = false;
  size_t nextLabel_ = 0;
};

void Printer::decodeAll() {
  Decoder d(image_.code);
  for (size_t at = 0; at < image_.code.size();) {
    instrs_.push_back(d.decode(at));
    boundaries_.insert(at);
    at += instrs_.back().len;
  }
  boundaries_.insert(image_.code.size());
  for (const Instr& in : instrs_) {
    for (const Operand& op : in.ops) {
      // A 'T' value that lands inside an instruction, or past the end, is not a marker and prints
      // as a plain number.
      if (op.kind == 'T' && boundaries_.count(op.value)) markers_.insert(op.value);
    }
  }
}

// Whether laying the texts out in order of first use reproduces the string area exactly.
bool Printer::stringsCanonical() const {
  std::vector<uint8_t> area;
  std::map<std::string, uint16_t> seen;
  const auto& s = image_.strings;
  for (const Instr& in : instrs_) {
    for (const Operand& op : in.ops) {
      if (op.kind != 'S') continue;
      // The text runs from its offset up to the next zero byte.
      size_t end = op.value;
      while (end < s.size() && s[end] != 0) ++end;
      // A text with no terminator inside the area cannot be quoted, so the whole area stays in
      // byte form.
      if (end >= s.size()) return false;
      std::string text(s.begin() + op.value, s.begin() + static_cast<ptrdiff_t>(end));
      // emplace keeps the first offset a text was given. Any later use of that text must point at
      // the same offset, and each new text must start where the rebuilt area ends. Example: area
      // "A\0B\0" used at 0, 2, 0 rebuilds exactly; if 2 is used first, it fails, since "B" would
      // be laid at 0.
      auto [it, fresh] = seen.emplace(text, static_cast<uint16_t>(area.size()));
      if (it->second != op.value) return false;
      if (fresh) {
        area.insert(area.end(), text.begin(), text.end());
        area.push_back(0);
      }
    }
  }
  // The final comparison also rejects an area that holds texts or bytes no operand uses.
  return area == s;
}

// Labels can be inline only when each one sits on an instruction start and their offsets never
// decrease, so a forward walk meets them in order. Equal offsets are allowed.
bool Printer::labelsCanonical() const {
  for (size_t i = 0; i < image_.labels.size(); ++i) {
    if (!boundaries_.count(image_.labels[i].offset)) return false;
    if (i > 0 && image_.labels[i].offset < image_.labels[i - 1].offset) return false;
  }
  return true;
}

std::string Printer::targetText(uint16_t offset) const {
  // E.g. a marker at 0x01A0 prints as @L_01A0; any other offset prints as 0x01A0.
  return markers_.count(offset) ? join("@L_", hex(offset, 4).substr(2)) : hex(offset, 4);
}

std::string Printer::operandText(const Operand& op) const {
  switch (op.kind) {
    case 'E':
      return expressionText(std::span<const uint8_t>(image_.code).subspan(op.at, op.len));
    case 'S': {
      // When not inline, a text is named by its offset into the string area, e.g. $0x0012.
      if (!inlineStrings_) return join("$", hex(op.value, 4));
      // stringsCanonical has already checked that this offset starts a terminated text inside the
      // area.
      const char* p = reinterpret_cast<const char*>(image_.strings.data()) + op.value;
      return quoteSjis(p);
    }
    case 'T':
      return targetText(op.value);
    default:
      // 'W' operands print in decimal.
      return std::to_string(op.value);
  }
}

std::string Printer::commandText(const Instr& in) const {
  std::string s = opcodeTable()[static_cast<size_t>(in.opcode)].name;
  for (size_t i = 0; i < in.ops.size(); ++i) s += join(i == 0 ? " " : ", ", operandText(in.ops[i]));
  return s;
}

std::string Printer::instrText(const Instr& in) const {
  auto op = [&](size_t i) { return operandText(in.ops[i]); };
  // The field is used by the assign and switch forms only.
  std::string field = fieldText(in.word, in.mask);
  switch (in.control) {
    case kCtlCommand:
      return commandText(in);
    case kCtlAssign:
      return join(field, " = ", op(0));
    case kCtlAssignCommand:
      return join(field, " = ", commandText(in));
    case kCtlJump:
      return join("jump ", op(0));
    case kCtlSwitch: {
      std::string s = join("switch ", field, " default ", op(0));
      for (size_t i = 0; i < in.caseValues.size(); ++i) {
        uint8_t v = in.caseValues[i];
        // The case value 0xFF is printed as "any".
        s += join(", ", v == kSwitchAnyValue ? std::string("any") : std::to_string(v), " ",
                  op(i + 1));
      }
      return s;
    }
    case kCtlEnterBlock:
      return join("enter ", op(0));
    case kCtlCall:
      return join("call ", op(0), ", ", op(1));
    case kCtlGoto:
      return join("goto ", op(0));
    case kCtlReturn:
      return "return";
    case kCtlEndPlay:
      return "end";
    case kCtlCallBlock:
      return join("callblock ", op(0), ", ", op(1), ", ", op(2));
    // Only kCtlJumpUnless reaches here: run never passes raw entries, and body accepts no other
    // control byte.
    default:
      return join("unless ", op(0), " jump ", op(1));
  }
}

// Prints pending raw bytes 16 per line, e.g. 20 bytes give one line of 16 and one of 4, then
// empties the run.
void flushRaw(std::string& out, std::vector<uint8_t>& run) {
  for (size_t i = 0; i < run.size(); i += 16) {
    out += "  bytes";
    for (size_t j = i; j < run.size() && j < i + 16; ++j)
      out += join(j == i ? " " : ", ", hex(run[j], 2));
    out += "\n";
  }
  run.clear();
}

void Printer::printPosition(size_t at, std::string& out, std::vector<uint8_t>& rawRun) {
  bool labelHere =
      inlineLabels_ && nextLabel_ < image_.labels.size() && image_.labels[nextLabel_].offset == at;
  // Markers are 16-bit, so an offset above 0xFFFF never has one.
  bool markerHere = at <= 0xFFFF && markers_.count(static_cast<uint16_t>(at));
  if (!labelHere && !markerHere) return;
  // Raw bytes gathered so far are printed before the label or marker line, so they stay on the
  // side of it they came from.
  flushRaw(out, rawRun);
  // Several labels may share one offset; each is printed, and nextLabel_ advances through the list
  // in order.
  while (inlineLabels_ && nextLabel_ < image_.labels.size() &&
         image_.labels[nextLabel_].offset == at) {
    out += join("label ", std::to_string(image_.labels[nextLabel_++].id), "\n");
  }
  if (markerHere) out += join(targetText(static_cast<uint16_t>(at)), ":\n");
}

std::string Printer::run(int blockNumber) {
  decodeAll();
  // Both flags must be set before any instruction text is made, since operandText reads
  // inlineStrings_ and printPosition reads inlineLabels_.
  inlineStrings_ = stringsCanonical();
  inlineLabels_ = labelsCanonical();
  std::string out = "; scenario block, disassembled by pendrelo-tool\n";
  if (blockNumber >= 0) out += join("block ", std::to_string(blockNumber), "\n");
  // The header line appears only when either word is nonzero.
  if (image_.header0 != 0 || image_.header8 != 0) {
    out += join("header ", hex(image_.header0, 8), " ", hex(image_.header8, 8), "\n");
  }
  if (!inlineStrings_) {
    for (size_t i = 0; i < image_.strings.size(); i += 16) {
      out += "string_area";
      for (size_t j = i; j < image_.strings.size() && j < i + 16; ++j) {
        out += join(j == i ? " " : ", ", hex(image_.strings[j], 2));
      }
      out += "\n";
    }
  }
  if (!inlineLabels_) {
    for (const LabelPair& l : image_.labels) {
      out += join("label_at ", std::to_string(l.id), " ", targetText(l.offset), "\n");
    }
  }
  std::vector<uint8_t> rawRun;
  for (const Instr& in : instrs_) {
    printPosition(in.at, out, rawRun);
    if (in.raw) {
      rawRun.push_back(in.control);
      continue;
    }
    flushRaw(out, rawRun);
    out += join("  ", instrText(in), "\n");
  }
  // Labels and markers at the code's end offset have no instruction of their own, so they are
  // printed here, followed by any trailing raw bytes.
  printPosition(image_.code.size(), out, rawRun);
  flushRaw(out, rawRun);
  return out;
}

}  // namespace

bool disassembleBlock(std::span<const uint8_t> block, int blockNumber, std::string& source,
                      std::string& error) {
  BlockImage image;
  if (!decodeBlock(block, image, error)) return false;
  Printer printer(image);
  source = printer.run(blockNumber);
  return true;
}

// Uses the same Decoder as the disassembler. Each raw entry is one byte, so undecodedBytes counts
// bytes, and only fully decoded command and assign-command instructions keep an opcode.
bool listBlockCommands(std::span<const uint8_t> block, BlockCommands& out, std::string& error) {
  BlockImage image;
  if (!decodeBlock(block, image, error)) return false;
  out = BlockCommands{};
  Decoder d(image.code);
  for (size_t at = 0; at < image.code.size();) {
    Instr in = d.decode(at);
    if (in.raw) ++out.undecodedBytes;
    if (in.opcode >= 0) out.opcodes.push_back(in.opcode);
    at += in.len;
  }
  return true;
}

}  // namespace pendrelo
