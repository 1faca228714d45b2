/*
 * Converts between CP932 and UTF-8 through two iconv descriptors, and walks CP932 byte strings one
 * character at a time with charLength so that searching, cutting and case folding never split a
 * two-byte character. Each descriptor is opened on first use of its direction and kept for the
 * process, with a mutex that serialises conversions through it. A conversion never fails: a byte
 * that cannot be converted is replaced and skipped.
 */
#include "base/sjis.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <mutex>

namespace pendrelo::sjis {
namespace {

// iconv descriptors are not thread-safe; one per direction, guarded, opened once.
struct Converter {
  iconv_t cd;
  std::mutex lock;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  std::string run(std::string_view in, std::string_view replacement) {
    std::string out;
    // When iconv_open failed, the input comes back unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::lock_guard guard(lock);
    // Resets the descriptor's shift state so that nothing left from an earlier call affects this
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    std::array<char, 256> chunk;
    while (srcLeft > 0) {
      char* dst = chunk.data();
      size_t dstLeft = chunk.size();
      size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
      out.append(chunk.data(), chunk.size() - dstLeft);
      // E2BIG only means the chunk filled; the next pass starts a fresh chunk. Any other failure,
      // including a sequence cut off at the end of the input, skips one byte.
      if (r == static_cast<size_t>(-1) && errno != E2BIG) {
        // Skip one undecodable unit and mark it, so bad text never stops a conversion.
        out.append(replacement);
        ++src;
        --srcLeft;
        // Clears the state left by the failed sequence before converting the rest.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }
};

Converter& toUtf8Converter() {
  static Converter c("UTF-8", "CP932");
  return c;
}
Converter& fromUtf8Converter() {
  static Converter c("CP932", "UTF-8");
  return c;
}

}  // namespace

size_t find(std::string_view text, std::string_view needle) {
  if (needle.empty()) return 0;
  // Stepping by whole characters means a match on a trail byte is never reported. For example,
  // with text "\x82\x41" and needle "A", i goes from 0 to 2 and the result is npos. An empty
  // needle matches at 0.
  for (size_t i = 0; i + needle.size() <= text.size(); i += charLength(text, i)) {
    if (text.compare(i, needle.size(), needle) == 0) return i;
  }
  return std::string_view::npos;
}

std::string_view cut(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = 0;
  // For example, "a\x82\xA0" with maxBytes 2 gives end 1, because the next step would reach byte
  // 3.
  while (end < text.size()) {
    size_t next = end + charLength(text, end);
    if (next > maxBytes) break;
    end = next;
  }
  return text.substr(0, end);
}

std::string toUtf8(std::string_view cp932) {
  return toUtf8Converter().run(cp932, "\xEF\xBF\xBD");
}

std::string fromUtf8(std::string_view utf8) {
  return fromUtf8Converter().run(utf8, "?");
}

char32_t codePoint(uint16_t cp932Char) {
  char bytes[2];
  size_t n = 0;
  // A value up to 0xFF is one byte; anything above is sent as a lead byte and then a trail byte.
  if (cp932Char > 0xFF) bytes[n++] = static_cast<char>(cp932Char >> 8);
  bytes[n++] = static_cast<char>(cp932Char & 0xFF);
  std::string utf8 = toUtf8(std::string_view(bytes, n));
  const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
  if (utf8.empty()) return 0xFFFD;
  if (u[0] < 0x80) return u[0];
  // Only UTF-8 sequences of one to three bytes are decoded; a four-byte result gives 0xFFFD.
  if ((u[0] & 0xE0) == 0xC0 && utf8.size() >= 2) return ((u[0] & 0x1F) << 6) | (u[1] & 0x3F);
  if ((u[0] & 0xF0) == 0xE0 && utf8.size() >= 3)
    return ((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
  return 0xFFFD;
}

namespace {
char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size();) {
    const size_t n = charLength(a, i);
    // Character lengths are measured on a only; since the sizes are equal, comparing two bytes of
    // b stays in range.
    if (n == 2 ? a.compare(i, 2, b, i, 2) != 0 : lowerAscii(a[i]) != lowerAscii(b[i])) {
      return false;
    }
    i += n;
  }
  return true;
}

}  // namespace pendrelo::sjis
