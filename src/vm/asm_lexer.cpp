/*
 * Turns one line of scenario source into tokens and lets a parser walk them. tokenizeLine scans
 * left to right and stops at a ';' outside a quoted text. It always ends the vector with a default
 * End token. TokenCursor relies on that last token: any peek past the end returns it, and next
 * never moves beyond it, so repeated calls at the end keep yielding End.
 */
#include "vm/asm_lexer.h"

#include <cctype>

namespace pendrelo {

namespace {

bool identStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool identChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Reads a decimal or 0x number at line[i]; false when it is malformed or too large.
bool readNumber(std::string_view line, size_t& i, int64_t& value) {
  // A '0x' or '0X' prefix switches to base 16. Hex letters are scanned in both bases, so '12a' is
  // rejected by d >= base instead of ending the number early. The value is capped at 0xFFFFFFFF.
  // The digits must be followed by the end of the line or a non-identifier character, so '0x'
  // alone or '7up' fails.
  int base = 10;
  if (line.substr(i, 2) == "0x" || line.substr(i, 2) == "0X") {
    base = 16;
    i += 2;
  }
  size_t start = i;
  value = 0;
  while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) {
    char c = line[i];
    int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
    if (d >= base) return false;
    value = value * base + d;
    if (value > 0xFFFFFFFFLL) return false;
    ++i;
  }
  return i > start && (i >= line.size() || !identChar(line[i]));
}

// Tried after the one-character default, so '<=' becomes one token while a lone '<' stays single.
constexpr std::string_view kTwoCharPuncts[] = {"<=", ">=", "==", "!=", "&&", "||"};

}  // namespace

bool tokenizeLine(std::string_view line, std::vector<Token>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ';') break;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    Token t;
    if (identStart(c)) {
      size_t s = i;
      while (i < line.size() && identChar(line[i])) ++i;
      t = {TokenKind::Ident, std::string(line.substr(s, i - s)), 0};
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      t.kind = TokenKind::Number;
      if (!readNumber(line, i, t.value)) {
        error = "bad number";
        return false;
      }
    } else if (c == '@' || c == '$') {
      // s is the first character after the sigil. For '$' the number is read from there, so
      // '$0x10' is accepted.
      size_t s = ++i;
      if (c == '$') {
        t.kind = TokenKind::StringOffset;
        if (!readNumber(line, i, t.value)) {
          error = "bad string offset after $";
          return false;
        }
      } else {
        while (i < line.size() && identChar(line[i])) ++i;
        if (i == s) {
          error = "a marker needs a name after @";
          return false;
        }
        t = {TokenKind::Marker, std::string(line.substr(s, i - s)), 0};
      }
    } else if (c == '"') {
      size_t s = ++i;
      while (i < line.size() && line[i] != '"') i += (line[i] == '\\') ? 2 : 1;
      if (i >= line.size()) {
        error = "unterminated text";
        return false;
      }
      t = {TokenKind::String, std::string(line.substr(s, i - s)), 0};
      ++i;
    } else {
      t.kind = TokenKind::Punct;
      t.text = std::string(1, c);
      for (std::string_view two : kTwoCharPuncts) {
        if (line.substr(i, 2) == two) t.text = std::string(two);
      }
      // Advances by one or two characters, matching the token chosen.
      i += t.text.size();
    }
    out.push_back(std::move(t));
  }
  out.push_back(Token{});
  return true;
}

const Token& TokenCursor::peek(size_t ahead) const {
  size_t at = pos_ + ahead;
  return at < tokens_.size() ? tokens_[at] : tokens_.back();
}

const Token& TokenCursor::next() {
  const Token& t = peek();
  // Stays on the last token, so pos_ always indexes a valid element.
  if (pos_ + 1 < tokens_.size()) ++pos_;
  return t;
}

bool TokenCursor::isPunct(std::string_view p) const {
  return peek().kind == TokenKind::Punct && peek().text == p;
}

bool TokenCursor::isIdent(std::string_view name) const {
  return peek().kind == TokenKind::Ident && peek().text == name;
}

bool TokenCursor::acceptPunct(std::string_view p) {
  if (!isPunct(p)) return false;
  next();
  return true;
}

bool TokenCursor::acceptIdent(std::string_view name) {
  if (!isIdent(name)) return false;
  next();
  return true;
}

}  // namespace pendrelo
