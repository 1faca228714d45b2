#include "resource/lzss.h"

#include <algorithm>
#include <cstring>

namespace pendrelo {

size_t lzssMaxOutput(size_t inLength) {
  size_t groups = inLength / 17, rest = inLength % 17;
  // A short last group: its flag byte, then references, then perhaps one literal.
  size_t tail = rest ? (rest - 1) / 2 * kLzssMaxMatch + (rest - 1) % 2 : 0;
  return groups * 8 * kLzssMaxMatch + tail;
}

namespace {

// The ring as it stands before any output: positions 0 … 4077 hold spaces, 4078 … 4095 zeros
// (the writer never reads those before writing them). `back` counts bytes before the output.
inline uint8_t initialRingByte(size_t back) {
  return back <= kLzssRingStart ? 0x20 : 0x00;
}

// The ring always holds the last 4096 bytes written, so a reference is a copy from `distance`
// bytes back in the output itself (1 … 4096; 4096 when it names the position about to be
// written). Only the first 4096 bytes can reach back into the initial ring.
void copyReference(uint8_t* out, size_t at, size_t distance, size_t n) {
  if (distance <= at) {
    const uint8_t* src = out + at - distance;
    if (distance >= n) {
      std::memcpy(out + at, src, n);
    } else {
      for (size_t k = 0; k < n; ++k) out[at + k] = src[k];  // overlap repeats what it wrote
    }
    return;
  }
  for (size_t k = 0; k < n; ++k) {
    size_t pos = at + k;
    out[pos] = pos >= distance ? out[pos - distance] : initialRingByte(distance - pos);
  }
}

}  // namespace

bool lzssDecode(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength) {
  size_t i = 0, o = 0;
  unsigned flags = 0;
  while (o < outLength) {
    flags >>= 1;
    if (!(flags & 0x100)) {
      if (i >= inLength) return false;
      flags = in[i++] | 0xFF00u;
    }
    if (flags & 1) {
      if (inLength - i < 2) return false;
      unsigned b1 = in[i], b2 = in[i + 1];
      i += 2;
      size_t position = b1 | ((b2 & 0xF0u) << 4);
      size_t n = std::min<size_t>((b2 & 0x0Fu) + kLzssMinMatch, outLength - o);
      size_t write = (kLzssRingStart + o) & (kLzssRingSize - 1);
      size_t distance = (write - position) & (kLzssRingSize - 1);
      copyReference(out, o, distance ? distance : kLzssRingSize, n);
      o += n;
    } else {
      if (i >= inLength) return false;
      out[o++] = in[i++];
    }
  }
  return true;
}

}  // namespace pendrelo
