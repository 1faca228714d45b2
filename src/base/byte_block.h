// A growable block of bytes for work areas kept between uses: growing never zero-fills, and
// shrinking only happens on release.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace pendrelo {

struct ByteBlock {
  std::unique_ptr<uint8_t[]> bytes;
  size_t capacity = 0;

  // At least n bytes (old contents are not kept); false when the memory is not there.
  bool reserve(size_t n) {
    if (n <= capacity) return true;
    release();
    try {
      bytes = std::make_unique_for_overwrite<uint8_t[]>(n);
    } catch (const std::bad_alloc&) {
      return false;
    }
    capacity = n;
    return true;
  }
  void release() {
    bytes.reset();
    capacity = 0;
  }
  uint8_t* data() { return bytes.get(); }
};

}  // namespace pendrelo
