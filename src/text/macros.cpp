/*
 * Expands the '%' and '\' macros of a text into a new string of at most 511 bytes.
 * expandTextMacros walks the text one character at a time: double-byte Shift-JIS characters are
 * copied whole, and '%' and '\' are handed to helpers that append their expansion and return how
 * many bytes they used. Every helper appends through append, which cuts each piece to the room
 * left under the limit.
 */
#include "text/macros.h"

#include "base/sjis.h"
#include "core/engine.h"

namespace pendrelo {

std::string fullWidthNumber(uint16_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  // Each decimal digit becomes two bytes whose second byte rises with the digit, so 305 gives six
  // bytes.
  for (char d : digits) {
    out += static_cast<char>(0x82);
    out += static_cast<char>(0x4F + (d - '0'));
  }
  return out;
}

namespace {

constexpr size_t kNameBytes = 20;

void append(std::string& out, std::string_view piece) {
  // The loop in expandTextMacros only expands while out is under 511 bytes, so room never goes
  // below zero.
  size_t room = kMacroBufferBytes - 1 - out.size();
  out += sjis::cut(piece, room);
}

// The save and load screens' list texts: "%t" and "%l" with a slot digit are the date text and
// the label of that slot of the page listed last.
bool expandListText(Engine& e, std::string_view text, size_t i, std::string& out) {
  // A slot is only read when a third byte exists; "%t" at the end of the text fails the digit test
  // and is not taken here.
  char kind = text[i + 1], slot = i + 2 < text.size() ? text[i + 2] : '\0';
  if ((kind != 't' && kind != 'l') || slot < '0' || slot > '9') return false;
  const SaveSlotState& s = e.st.persist.saves;
  const auto k = static_cast<size_t>(slot - '0');
  // For example "%t3" appends the date text of slot 3 and uses three bytes.
  append(out, kind == 't' ? s.dateText[k] : s.labelText[k]);
  return true;
}

// Expands the macro at text[i] ('%' + letter); returns the bytes consumed.
size_t expandPercent(Engine& e, std::string_view text, size_t i, std::string& out) {
  char next = i + 1 < text.size() ? text[i + 1] : '\0';
  // The list macros are tried first, so "%t" or "%l" without a digit falls to the final branch as
  // a literal '%'.
  if (next != '\0' && expandListText(e, text, i, out)) return 3;
  if (next == 'f') {
    append(out, e.st.text.playerFamilyName);
  } else if (next == 'p') {
    append(out, sjis::cut(e.st.persist.config.name, kNameBytes));
  } else if (next >= 'A' && next <= 'Z') {
    // For example "%C" appends scenarioWords[2] in full-width digits.
    append(out, fullWidthNumber(e.st.vm.scenarioWords[static_cast<size_t>(next - 'A')]));
  } else {
    // An unknown letter keeps the '%' and uses one byte, so the letter is copied as plain text
    // next.
    append(out, "%");
    return 1;
  }
  return 2;
}

size_t expandBackslash(std::string_view text, size_t i, std::string& out) {
  char next = i + 1 < text.size() ? text[i + 1] : '\0';
  if (next == '\\') {
    append(out, "\\");
  } else if (next == 'n') {
    append(out, "\n");
  } else {
    // A lone '\' is kept and the following byte is handled normally.
    append(out, "\\");
    return 1;
  }
  return 2;
}

}  // namespace

std::string expandTextMacros(Engine& e, std::string_view text) {
  if (text.find_first_of("%\\") == std::string_view::npos) return std::string(text);
  std::string out;
  for (size_t i = 0; i < text.size() && out.size() < kMacroBufferBytes - 1;) {
    char c = text[i];
    if (sjis::isLeadByte(static_cast<uint8_t>(c))) {
      size_t n = sjis::charLength(text, i);
      // A double-byte character that does not fit ends the expansion, so no character is split.
      if (out.size() + n > kMacroBufferBytes - 1) break;
      out += text.substr(i, n);
      i += n;
    } else if (c == '%') {
      i += expandPercent(e, text, i, out);
    } else if (c == '\\') {
      i += expandBackslash(text, i, out);
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace pendrelo
