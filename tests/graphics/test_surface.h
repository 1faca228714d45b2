// Small pictures for the graphics tests, owning their pixels.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "graphics/surface.h"

namespace pendrelo::testing {

// Keeps a pixel buffer and a Surface view over it together. The copy constructor re-points the
// copy's Surface at its own bytes, so a copy never writes into the source's buffer.
struct OwnedSurface {
  std::vector<uint8_t> bytes;
  Surface s;
  OwnedSurface(int32_t w, int32_t h, int32_t bpp, uint8_t fill = 0)
      : bytes(surfaceBytes(w, h, bpp) + 4, fill), s{bytes.data(), w, h, bpp} {}
  OwnedSurface(const OwnedSurface& o)
      : bytes(o.bytes), s{bytes.data(), o.s.width, o.s.height, o.s.bytesPerPixel} {}
  uint8_t* at(int32_t x, int32_t y) const { return pixelOf(s, x, y); }
  void set(int32_t x, int32_t y, std::initializer_list<uint8_t> px) const {
    uint8_t* p = at(x, y);
    for (uint8_t v : px) *p++ = v;
  }
  std::vector<uint8_t> get(int32_t x, int32_t y) const {
    return std::vector<uint8_t>(at(x, y), at(x, y) + s.bytesPerPixel);
  }
  void randomise(std::mt19937& rng) {
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
  }
  // Equality compares the buffers only, spare bytes included, and not the Surface fields.
  bool operator==(const OwnedSurface& o) const { return bytes == o.bytes; }
};

}  // namespace pendrelo::testing
