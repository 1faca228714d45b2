#include "resource/lzss.h"

#include <algorithm>
#include <bit>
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

// Reference of n <= 18 bytes at least 8 back with room after it: three 8-byte copies, each
// reading only bytes already written. Bytes past n are rewritten by the items that follow.
inline void copyShortReference(uint8_t* out, size_t at, size_t distance) {
  uint8_t* dst = out + at;
  const uint8_t* src = dst - distance;
  std::memcpy(dst, src, 8);
  std::memcpy(dst + 8, src + 8, 8);
  std::memcpy(dst + 16, src + 16, 8);
}

// Copies a run of literals; 8 bytes at once when both sides have the room.
inline void copyLiterals(uint8_t* out, const uint8_t* in, size_t run, bool room) {
  if (room) {
    std::memcpy(out, in, 8);
  } else {
    for (size_t k = 0; k < run; ++k) out[k] = in[k];
  }
}

}  // namespace

bool lzssDecode(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength) {
  size_t i = 0, o = 0;
  while (o < outLength) {
    if (i >= inLength) return false;
    unsigned flags = in[i++], items = 8;
    while (items > 0 && o < outLength) {
      if (!(flags & 1)) {
        // The literals up to the next reference (or the flag byte's end), all at once.
        size_t run = std::min<size_t>(std::countr_zero(flags | (1u << items)), outLength - o);
        if (inLength - i < run) return false;
        copyLiterals(out + o, in + i, run, inLength - i >= 8 && outLength - o >= 8);
        i += run;
        o += run;
        flags >>= run;
        items -= static_cast<unsigned>(run);
        continue;
      }
      if (inLength - i < 2) return false;
      unsigned b1 = in[i], b2 = in[i + 1];
      i += 2;
      flags >>= 1;
      --items;
      size_t position = b1 | ((b2 & 0xF0u) << 4);
      size_t n = (b2 & 0x0Fu) + kLzssMinMatch;
      size_t write = (kLzssRingStart + o) & (kLzssRingSize - 1);
      size_t distance = (write - position) & (kLzssRingSize - 1);
      if (distance == 0) distance = kLzssRingSize;
      if (distance <= o && outLength - o >= 32) {
        if (distance >= 8) {
          copyShortReference(out, o, distance);
        } else {
          for (size_t k = 0; k < n; ++k) out[o + k] = out[o + k - distance];  // a short period
        }
      } else {
        n = std::min(n, outLength - o);
        copyReference(out, o, distance, n);
      }
      o += n;
    }
  }
  return true;
}

}  // namespace pendrelo
