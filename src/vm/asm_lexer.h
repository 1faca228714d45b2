// Tokens of one line of scenario source.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pendrelo {

enum class TokenKind { Ident, Number, String, Marker, StringOffset, Punct, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;   // identifier, punctuation, marker name, or the literal's body
  int64_t value = 0;  // numbers and string offsets
};

// Stores why parsing failed and returns false, for `return fail(error, "…");`.
inline bool fail(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

// Splits a line into tokens (a ';' outside a string starts a comment); false with a reason.
bool tokenizeLine(std::string_view line, std::vector<Token>& out, std::string& error);

// A cursor over the tokens of one line.
class TokenCursor {
 public:
  explicit TokenCursor(const std::vector<Token>& tokens) : tokens_(tokens) {}
  const Token& peek(size_t ahead = 0) const;
  const Token& next();
  bool atEnd() const { return peek().kind == TokenKind::End; }
  bool acceptPunct(std::string_view p);
  bool acceptIdent(std::string_view name);
  bool isPunct(std::string_view p) const;
  bool isIdent(std::string_view name) const;

 private:
  const std::vector<Token>& tokens_;
  size_t pos_ = 0;
};

}  // namespace pendrelo
