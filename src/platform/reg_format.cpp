/*
 * Reads and writes registry export text into a Hive for one root. parseRegFile decodes the bytes
 * to UTF-8 (UTF-16 LE behind its mark, UTF-8 behind its mark, otherwise Shift-JIS) and joins
 * backslash-continued lines. It then checks the header and lets Parser apply each section and
 * value line, counting the lines it cannot use. Key paths, value names and REG_SZ data are stored
 * as Shift-JIS, strings with a terminator. formatRegFile writes the hive back as REGEDIT4 text. It
 * uses quoted text only where isPlainString shows it reads back unchanged, and dword or hex forms
 * otherwise.
 */
#include "platform/reg_format.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "base/le.h"
#include "base/sjis.h"

namespace pendrelo {
namespace {

constexpr std::string_view kHeader4 = "REGEDIT4";
// This header marks a Unicode export; parseRegFile then reads hex(1) data as UTF-16 LE.
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kWow64 = "WOW6432Node";
// appendHex breaks a line before a piece would pass this column.
constexpr size_t kHexLineWidth = 77;

// UTF-8 encoding of 1 to 4 bytes by code-point range. U+3042 becomes E3 81 82.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Unpaired surrogates become U+FFFD; an odd last byte is dropped.
std::string utf16leToUtf8(std::span<const uint8_t> bytes) {
  std::string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t c = loadLe16(&bytes[i]);
    // A high surrogate is joined only with a following low one. D800 DC00 gives 0x10000 and
    // consumes both units.
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = loadLe16(&bytes[i + 2]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    appendUtf8(out, c);
  }
  return out;
}

// The whole file as UTF-8: UTF-16 LE behind its byte-order mark, else Shift-JIS.
std::string decodeText(std::span<const uint8_t> bytes) {
  // The UTF-16 mark is checked first and removed before decoding.
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    return utf16leToUtf8(bytes.subspan(2));
  }
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    // Text behind a UTF-8 mark is already UTF-8 and is taken as it is.
    return std::string(bytes.begin() + 3, bytes.end());
  }
  return sjis::toUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string_view trim(std::string_view s) {
  // NUL also counts as space, so stray NULs at line ends are removed with blanks.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\0'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && sjis::equalsNoCase(s.substr(0, prefix.size()), prefix);
}

std::string_view rootName(HiveRoot root) {
  return root == HiveRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

bool isRoot(std::string_view name, HiveRoot root) {
  return sjis::equalsNoCase(name, rootName(root)) ||
         sjis::equalsNoCase(name, root == HiveRoot::CurrentUser ? "HKCU" : "HKLM");
}

// The key path below the root, or nothing when the section belongs to another root.
std::optional<std::string> keyPathOf(std::string_view section, HiveRoot root) {
  // The root is the text before the first backslash. "HKCU\Software\X" gives "Software\X", and a
  // bare root gives an empty path.
  const size_t slash = section.find('\\');
  if (!isRoot(section.substr(0, slash), root)) return std::nullopt;
  std::string path(slash == std::string_view::npos ? "" : section.substr(slash + 1));
  const size_t first = path.find('\\');
  // Only local-machine paths drop WOW6432Node right after SOFTWARE, repeatedly.
  // "SOFTWARE\WOW6432Node\A\B" becomes "SOFTWARE\A\B", and "SOFTWARE\WOW6432Node" becomes
  // "SOFTWARE".
  if (root == HiveRoot::LocalMachine && first != std::string::npos &&
      sjis::equalsNoCase(std::string_view(path).substr(0, first), "SOFTWARE")) {
    std::string_view rest = std::string_view(path).substr(first + 1);
    while (startsWithNoCase(rest, kWow64) &&
           (rest.size() == kWow64.size() || rest[kWow64.size()] == '\\')) {
      rest.remove_prefix(std::min(rest.size(), kWow64.size() + 1));
    }
    path = path.substr(0, first) + (rest.empty() ? "" : "\\" + std::string(rest));
  }
  return path;
}

// A quoted text at `pos` with \\ and \" escapes; `pos` moves past the closing quote.
std::optional<std::string> parseQuoted(std::string_view line, size_t& pos) {
  // A backslash before any character keeps that character. Text without a closing quote gives
  // nothing.
  if (pos >= line.size() || line[pos] != '"') return std::nullopt;
  std::string out;
  for (size_t i = pos + 1; i < line.size(); ++i) {
    if (line[i] == '"') {
      pos = i + 1;
      return out;
    }
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    out += line[i];
  }
  return std::nullopt;
}

std::optional<uint32_t> parseHexNumber(std::string_view s, size_t maxDigits) {
  // Limits the digit count, so 8 digits always fit in 32 bits and 2 fit in a byte.
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  uint32_t v = 0;
  for (char c : s) {
    int d = (c >= '0' && c <= '9')   ? c - '0'
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                     : -1;
    if (d < 0) return std::nullopt;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  return v;
}

// Empty text gives an empty byte list. An empty field between commas fails in parseHexNumber.
std::optional<std::vector<uint8_t>> parseHexBytes(std::string_view s) {
  std::vector<uint8_t> out;
  s = trim(s);
  while (!s.empty()) {
    const size_t comma = s.find(',');
    const auto byte = parseHexNumber(trim(s.substr(0, comma)), 2);
    if (!byte) return std::nullopt;
    out.push_back(static_cast<uint8_t>(*byte));
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
    // A trailing comma with nothing after it rejects the whole list.
    if (trim(s).empty()) return std::nullopt;
  }
  return out;
}

// Adds the terminator that stored REG_SZ data carries.
std::vector<uint8_t> shiftJisWithTerminator(std::string_view utf8) {
  const std::string text = sjis::fromUtf8(utf8);
  std::vector<uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  return data;
}

struct ParsedData {
  bool remove = false;
  uint32_t type = kRegBinary;
  std::vector<uint8_t> data;
};

// hex(N): data; a REG_SZ of a Unicode export holds UTF-16 LE, turned into Shift-JIS here.
std::optional<ParsedData> parseTypedHex(std::string_view text, bool unicode) {
  const size_t close = text.find(')');
  if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
    return std::nullopt;
  }
  // The type digits lie between "hex(", which the caller already matched, and the closing
  // parenthesis.
  const auto type = parseHexNumber(text.substr(4, close - 4), 8);
  auto bytes = parseHexBytes(text.substr(close + 2));
  if (!type || !bytes) return std::nullopt;
  if (*type == kRegSz && unicode && !bytes->empty()) {
    std::string utf8 = utf16leToUtf8(*bytes);
    // Cuts at the first NUL so the UTF-16 terminator is not kept beside the one
    // shiftJisWithTerminator adds.
    utf8.resize(utf8.find('\0') == std::string::npos ? utf8.size() : utf8.find('\0'));
    return ParsedData{false, kRegSz, shiftJisWithTerminator(utf8)};
  }
  return ParsedData{false, *type, std::move(*bytes)};
}

std::optional<ParsedData> parseData(std::string_view text, bool unicode) {
  // A "-" deletes the value instead of setting it.
  if (text == "-") return ParsedData{true, 0, {}};
  if (!text.empty() && text[0] == '"') {
    size_t pos = 0;
    const auto s = parseQuoted(text, pos);
    // The quoted text must close exactly at the end of the data.
    if (!s || pos != text.size()) return std::nullopt;
    return ParsedData{false, kRegSz, shiftJisWithTerminator(*s)};
  }
  if (startsWithNoCase(text, "dword:")) {
    const auto v = parseHexNumber(text.substr(6), 8);
    if (!v) return std::nullopt;
    // DWORDs are stored as four little-endian bytes.
    std::vector<uint8_t> data(4);
    storeLe32(data.data(), *v);
    return ParsedData{false, kRegDword, std::move(data)};
  }
  if (startsWithNoCase(text, "hex:")) {
    auto bytes = parseHexBytes(text.substr(4));
    if (!bytes) return std::nullopt;
    return ParsedData{false, kRegBinary, std::move(*bytes)};
  }
  if (startsWithNoCase(text, "hex(")) return parseTypedHex(text, unicode);
  return std::nullopt;
}

struct Parser {
  HiveRoot root;
  Hive& hive;
  bool unicode = false;
  std::optional<std::string> key;  // the current section, when it belongs to our root
  RegParseResult result;

  void section(std::string_view inner) {
    // A leading '-' deletes the key. key is then reset, so the section's values are parsed but not
    // kept.
    const bool remove = !inner.empty() && inner[0] == '-';
    key = keyPathOf(remove ? inner.substr(1) : inner, root);
    // Paths are stored in Shift-JIS, like every name in the hive.
    if (key) *key = sjis::fromUtf8(*key);
    if (remove && key) {
      hiveRemoveKey(hive, *key);
      key.reset();
    } else if (key) {
      // The key is created even when no values follow, so empty sections are kept.
      hiveCreateKey(hive, *key);
    }
  }

  bool value(std::string_view line) {
    // '@' is the default value: its name stays empty and parsing resumes after the '@'.
    size_t pos = 1;
    std::string name;
    if (line[0] != '@') {
      pos = 0;
      const auto quoted = parseQuoted(line, pos);
      if (!quoted) return false;
      name = sjis::fromUtf8(*quoted);
    }
    const std::string_view rest = trim(line.substr(pos));
    if (rest.empty() || rest[0] != '=') return false;
    auto data = parseData(trim(rest.substr(1)), unicode);
    if (!data) return false;
    // Values under another root's section count as parsed, not broken, but change nothing.
    if (!key) return true;  // a value of a key we do not keep
    if (data->remove) {
      hiveRemoveValue(hive, *key, name);
    } else {
      hiveSet(hive, *key, name, data->type, std::move(data->data));
    }
    return true;
  }

  void line(std::string_view text) {
    // Empty lines and ';' comments are skipped without being counted.
    if (text.empty() || text[0] == ';') return;
    if (text.front() == '[' && text.back() == ']') {
      section(text.substr(1, text.size() - 2));
    } else if ((text[0] == '"' || text[0] == '@') && value(text)) {
      return;
    } else {
      // Any other line that cannot be applied adds to brokenLines.
      ++result.brokenLines;
    }
  }
};

// Splits into trimmed lines, joining the continuation lines of long hex values.
std::vector<std::string> logicalLines(std::string_view text) {
  std::vector<std::string> lines;
  bool continues = false;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view raw = trim(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (continues) {
      lines.back() += raw;
    } else {
      lines.emplace_back(raw);
    }
    std::string& last = lines.back();
    // A line ending in ",\" or ":\" continues. The backslash is dropped and the next trimmed line
    // is appended, so "hex:01,\" plus "02" becomes "hex:01,02".
    continues = last.size() >= 2 && last.back() == '\\' &&
                (last[last.size() - 2] == ',' || last[last.size() - 2] == ':');
    if (continues) last.pop_back();
  }
  return lines;
}

void appendEscaped(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size();) {
    // Stepping by charLength keeps trail bytes of two-byte characters from being escaped as
    // backslashes.
    const size_t n = sjis::charLength(text, i);
    if (n == 1 && (text[i] == '\\' || text[i] == '"')) out += '\\';
    out.append(text.substr(i, n));
    i += n;
  }
  out += '"';
}

void appendHex(std::string& out, const std::vector<uint8_t>& data) {
  // The current column is measured from the last newline; out always holds one from the header.
  size_t column = out.size() - out.rfind('\n') - 1;
  char piece[4];
  for (size_t i = 0; i < data.size(); ++i) {
    const bool last = i + 1 == data.size();
    std::snprintf(piece, sizeof piece, last ? "%02x" : "%02x,", data[i]);
    // Every break falls after a "xx," piece or after the prefix's ':', which are the two forms
    // logicalLines joins back.
    if (column + 3 > kHexLineWidth) {
      out += "\\\r\n  ";
      column = 2;
    }
    out += piece;
    column += last ? 2 : 3;
  }
}

// Whether a REG_SZ can be written as quoted text and read back the same: one terminated line of
// Shift-JIS that survives the file's decoding. Anything else (a lone lead byte, a character
// two codes share) is written as hex(1) bytes.
bool isPlainString(const std::vector<uint8_t>& data) {
  // Needs the terminator and no NUL, CR or LF before it.
  if (data.empty() || data.back() != 0) return false;
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    if (data[i] == 0 || data[i] == '\r' || data[i] == '\n') return false;
  }
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size() - 1);
  // A byte sequence that changes on the way through UTF-8 and back must go out as hex.
  return sjis::fromUtf8(sjis::toUtf8(text)) == text;
}

void appendValue(std::string& out, const RegValue& v) {
  if (v.name.empty()) {
    out += '@';
  } else {
    appendEscaped(out, v.name);
  }
  out += '=';
  if (v.type == kRegSz && isPlainString(v.data)) {
    appendEscaped(
        out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
  } else if (v.type == kRegDword && v.data.size() == 4) {
    char text[16];
    std::snprintf(text, sizeof text, "dword:%08x", loadLe32(v.data.data()));
    out += text;
  } else {
    char prefix[20];
    if (v.type == kRegBinary) {
      std::snprintf(prefix, sizeof prefix, "hex:");
    } else {
      // Other types are written as their type number in lowercase hex.
      std::snprintf(prefix, sizeof prefix, "hex(%x):", v.type);
    }
    out += prefix;
    appendHex(out, v.data);
  }
  out += "\r\n";
}

}  // namespace

RegParseResult parseRegFile(std::span<const uint8_t> bytes, HiveRoot root, Hive& hive) {
  Parser parser{root, hive, false, std::nullopt, {}};
  const std::vector<std::string> lines = logicalLines(decodeText(bytes));
  size_t i = 0;
  while (i < lines.size() && lines[i].empty()) ++i;
  // A file of only blank lines counts as recognised and leaves the hive untouched.
  parser.result.recognised = i == lines.size();  // an empty file is an empty hive
  if (i == lines.size()) return parser.result;
  // An unknown first line leaves recognised false and applies nothing.
  if (lines[i] != kHeader4 && lines[i] != kHeader5) return parser.result;
  parser.result.recognised = true;
  parser.unicode = lines[i] == kHeader5;
  for (++i; i < lines.size(); ++i) parser.line(lines[i]);
  return parser.result;
}

std::vector<uint8_t> formatRegFile(const Hive& hive, HiveRoot root) {
  // The header is always REGEDIT4 whatever was read, so strings stay Shift-JIS with no UTF-16
  // form.
  std::string out(kHeader4);
  out += "\r\n";
  for (const RegKey& key : hive.keys) {
    out += "\r\n[";
    out += rootName(root);
    // A key with an empty path is written as the bare root section.
    if (!key.path.empty()) out += "\\" + key.path;
    out += "]\r\n";
    for (const RegValue& v : key.values) appendValue(out, v);
  }
  out += "\r\n";
  return std::vector<uint8_t>(out.begin(), out.end());
}

}  // namespace pendrelo
