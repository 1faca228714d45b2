/*
 * Converts between the scenario language's quoted string literals and the Shift-JIS bytes stored
 * in a block. quoteSjis walks the bytes one Shift-JIS character at a time. It escapes ASCII
 * specials, keeps printable ASCII, writes other characters as UTF-8 when they round-trip, and
 * writes anything else as \xNN bytes. unquoteToSjis reverses this, gathering runs of non-ASCII
 * UTF-8 and converting each run as a whole before any escape or ASCII byte. Both directions aim to
 * give back exactly the same bytes, which is why every conversion is checked by converting it
 * back.
 */
#include "vm/scenario_text.h"

#include <cstdio>

#include "base/sjis.h"

namespace pendrelo {

namespace {

void appendHexByte(std::string& out, uint8_t b) {
  char buf[8];
  // Upper-case hex, so byte 0x8A becomes the four characters \x8A; hexValue below accepts either
  // case.
  std::snprintf(buf, sizeof buf, "\\x%02X", b);
  out += buf;
}

void appendAscii(std::string& out, uint8_t b) {
  switch (b) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  // Control bytes and DEL, other than newline and tab, come out as \xNN because they have no
  // printable form.
  if (b >= 0x20 && b < 0x7F) {
    out += static_cast<char>(b);
  } else {
    appendHexByte(out, b);
  }
}

// A character outside ASCII is written as UTF-8 only when that converts back to the same bytes.
void appendWide(std::string& out, std::string_view ch) {
  std::string utf8 = sjis::toUtf8(ch);
  // U+FFFD encodes as EF BF BD in UTF-8; its presence means toUtf8 could not map some byte, so the
  // text falls back to hex.
  bool exact = utf8.find("\xEF\xBF\xBD") == std::string::npos && sjis::fromUtf8(utf8) == ch;
  if (exact) {
    out += utf8;
  } else {
    for (char c : ch) appendHexByte(out, static_cast<uint8_t>(c));
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Converts the gathered non-ASCII run and rejects it if converting back does not reproduce the
// same UTF-8, which would otherwise change the text silently.
bool flushUtf8(std::string& pending, std::string& out, std::string& error) {
  if (pending.empty()) return true;
  std::string converted = sjis::fromUtf8(pending);
  if (sjis::toUtf8(converted) != pending) {
    error = "text has characters that Shift-JIS cannot hold: " + pending;
    return false;
  }
  out += converted;
  pending.clear();
  return true;
}

}  // namespace

std::string quoteSjis(std::string_view sjis) {
  std::string out = "\"";
  for (size_t i = 0; i < sjis.size();) {
    // A single byte below 0x80 is ASCII; lead bytes of two-byte characters, and single bytes at
    // 0x80 and above, take the wide path.
    size_t len = sjis::charLength(sjis, i);
    uint8_t b = static_cast<uint8_t>(sjis[i]);
    if (len == 1 && b < 0x80) {
      appendAscii(out, b);
    } else {
      appendWide(out, sjis.substr(i, len));
    }
    i += len;
  }
  return out + "\"";
}

bool unquoteToSjis(std::string_view body, std::string& out, std::string& error) {
  out.clear();
  std::string pending;  // a run of non-ASCII UTF-8, converted as a whole
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    // Bytes of a UTF-8 sequence are all 0x80 or above, so they collect in pending until the next
    // ASCII byte ends the run.
    if (static_cast<uint8_t>(c) >= 0x80) {
      pending += c;
      continue;
    }
    if (!flushUtf8(pending, out, error)) return false;
    if (c != '\\') {
      out += c;
      continue;
    }
    // The escape letter must exist; a body ending in a backslash is refused.
    if (++i >= body.size()) {
      error = "a text ends with a lone backslash";
      return false;
    }
    char esc = body[i];
    if (esc == 'n')
      out += '\n';
    else if (esc == 't')
      out += '\t';
    else if (esc == '"' || esc == '\\')
      out += esc;
    else if (esc == 'x' && i + 2 < body.size() && hexValue(body[i + 1]) >= 0 &&
             hexValue(body[i + 2]) >= 0) {
      // For \x8A, body[i+1] is '8' and body[i+2] is 'A', giving 8*16+10 = 138 = 0x8A; i then skips
      // both digits, and the loop's ++i moves past them.
      out += static_cast<char>(hexValue(body[i + 1]) * 16 + hexValue(body[i + 2]));
      i += 2;
    } else {
      error = std::string("unknown escape \\") + esc;
      return false;
    }
  }
  if (!flushUtf8(pending, out, error)) return false;
  // Checked after every escape is resolved, so a NUL written as \x00 is refused too.
  if (out.find('\0') != std::string::npos) {
    error = "a text cannot contain a NUL byte";
    return false;
  }
  return true;
}

}  // namespace pendrelo
