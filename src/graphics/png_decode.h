// Turns a PNG stream (a picture entry's payload) into a pool surface: bottom-up rows in
// blue-green-red order, 3 bytes per pixel, or 4 when the picture carries alpha (or a colour key).
// Palette, grey and 16-bit streams are widened to 8-bit truecolour; interlaced streams are read in
// their passes. The picture data is inflated whole with libdeflate, which is several times faster
// than zlib's streaming inflate that dominates a libpng decode.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "graphics/graphics_state.h"

namespace pendrelo {

// Pictures wider or taller than this are refused before anything is allocated.
constexpr uint32_t kMaxPictureDimension = 16384;

enum class PngStatus {
  Ok,
  NoDecoder,  // the inflater could not be made
  BadStream,  // not a PNG, corrupt or cut short
  TooLarge,   // beyond kMaxPictureDimension
  NoSurface,  // the pool had no block (or is exhausted; see SurfacePool::exhausted)
};

// On any status but Ok, `dest` is left empty (its old block released).
PngStatus decodePng(GraphicsState& g, const uint8_t* data, size_t size, Surface& dest);

// Gives the decoder's work blocks back (the next decode takes new ones). Pictures come in bursts
// at scene changes; while the player reads, a picture's worth of scratch need not stay resident.
void releasePictureWork(GraphicsState& g);

// The engine's picture decoder: reports fatal error 14 with the archive name when the decoder
// cannot be made, and fatal error 1 when the pool is exhausted. True when `dest` was filled.
bool decodePicture(Engine& e, std::string_view archiveName, const uint8_t* data, size_t size,
                   Surface& dest);

}  // namespace pendrelo
