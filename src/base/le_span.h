// Signed little-endian fields at offsets of a fixed-size byte record (save records). Offsets
// are the record's own; the caller owns the bounds (every record has a fixed size).
#pragma once
#include <cstdint>
#include <span>

#include "base/le.h"

namespace pendrelo {

inline int16_t getI16(std::span<const uint8_t> r, size_t at) {
  return static_cast<int16_t>(loadLe16(r.data() + at));
}
inline int32_t getI32(std::span<const uint8_t> r, size_t at) {
  return static_cast<int32_t>(loadLe32(r.data() + at));
}
inline void putI16(std::span<uint8_t> r, size_t at, int32_t v) {
  storeLe16(r.data() + at, static_cast<uint16_t>(v));
}
inline void putI32(std::span<uint8_t> r, size_t at, int32_t v) {
  storeLe32(r.data() + at, static_cast<uint32_t>(v));
}

}  // namespace pendrelo
