// The chunk layer of a PNG stream: the header, the palette and its transparency, and the
// compressed picture data gathered from the IDAT chunks. Ancillary chunks this engine does not
// use (gamma, colour profiles, text) are passed over, so they never change the pixels.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/byte_block.h"
#include "graphics/png_decode.h"

namespace pendrelo {

struct PngHeader {
  uint32_t width = 0, height = 0;
  uint8_t bitDepth = 0, colourType = 0;
  bool interlaced = false;
};

enum PngColourType : uint8_t {
  kPngGrey = 0,
  kPngRgb = 2,
  kPngPalette = 3,
  kPngGreyAlpha = 4,
  kPngRgba = 6,
};

// Transparency from the tRNS chunk: per palette entry, or one colour key (the sample values
// as stored, up to 16 bits) for grey and truecolour pictures.
struct PngTransparency {
  int count = 0;  // palette entries with their own alpha; 1 for a colour key; 0 for none
  uint8_t paletteAlpha[256] = {};
  uint16_t key[3] = {};  // grey in key[0]; or red, green, blue
};

struct PngInfo {
  PngHeader header;
  int paletteSize = 0;
  uint8_t palette[256][3] = {};  // R, G, B; entries past paletteSize stay black
  PngTransparency transparency;
};

// Reads every chunk up to IEND and gathers the IDAT payloads into `compressed` (grown as
// needed); `compressedSize` is their total. Too-large dimensions give TooLarge, anything
// malformed or failing its checksum BadStream, a block that cannot grow NoSurface.
PngStatus readPngChunks(const uint8_t* data, size_t size, PngInfo& info, ByteBlock& compressed,
                        size_t& compressedSize);

// Samples per pixel of a colour type; 0 for an unknown type.
int pngChannels(uint8_t colourType);

}  // namespace pendrelo
