// Shift-JIS (code page 932) text helpers. Inside the engine every text is a CP932 byte string;
// conversion to UTF-8 happens only where text leaves the engine (host dialogs, dumps, logs).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pendrelo::sjis {

// A lead byte starts a two-byte character; the byte after it belongs to the same character.
inline bool isLeadByte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Length in bytes of the character that starts at text[i] (1 or 2; 1 at a lone trailing lead).
inline size_t charLength(std::string_view text, size_t i) {
  return (isLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

// Position of the first occurrence of needle in text that starts on a character boundary.
size_t find(std::string_view text, std::string_view needle);

// Longest prefix of text of at most maxBytes bytes that does not split a two-byte character.
std::string_view cut(std::string_view text, size_t maxBytes);

// Equal but for the case of single-byte ASCII letters (registry keys, setting names, file
// names). The second byte of a two-byte character never folds, though it may look like a letter.
bool equalsNoCase(std::string_view a, std::string_view b);

// Conversions through iconv's CP932 tables; invalid sequences become U+FFFD / '?'.
std::string toUtf8(std::string_view cp932);
std::string fromUtf8(std::string_view utf8);

// Decodes one CP932 character (1 or 2 bytes) to a Unicode code point; 0xFFFD when unmapped.
char32_t codePoint(uint16_t cp932Char);

}  // namespace pendrelo::sjis
