/*
 * Decodes LZSS through a 4096-byte ring; each flag byte governs eight items, a set bit meaning a
 * two-byte reference and a clear bit a literal byte.
 */
#include "resource/lzss_ring.h"

#include <array>

#include "resource/lzss.h"

namespace pendrelo {

bool lzssDecodeThroughRing(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength) {
  std::array<uint8_t, kLzssRingSize> ring{};
  for (size_t k = 0; k < kLzssRingStart; ++k) ring[k] = 0x20;
  size_t r = kLzssRingStart, i = 0, o = 0;
  unsigned flags = 0;
  while (o < outLength) {
    flags >>= 1;
    // The OR-ed high bits keep bit 8 set for seven shifts; the eighth shift clears it, and the
    // next flag byte is read.
    if (!(flags & 0x100)) {
      if (i >= inLength) return false;
      flags = in[i++] | 0xFF00u;
    }
    if (flags & 1) {
      if (i + 2 > inLength) return false;
      // Example: bytes 0x34 0xA5 give ring offset 0xA34 and length 5 + kLzssMinMatch.
      size_t p = in[i] | ((in[i + 1] & 0xF0u) << 4);
      size_t n = (in[i + 1] & 0x0Fu) + kLzssMinMatch;
      i += 2;
      for (size_t k = 0; k < n && o < outLength; ++k) {
        uint8_t c = ring[(p + k) & 0xFFF];
        out[o++] = c;
        ring[r] = c;
        r = (r + 1) & 0xFFF;
      }
    } else {
      if (i >= inLength) return false;
      out[o++] = ring[r] = in[i++];
      r = (r + 1) & 0xFFF;
    }
  }
  return true;
}

}  // namespace pendrelo
