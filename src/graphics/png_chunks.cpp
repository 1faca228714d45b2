#include "graphics/png_chunks.h"

#include <libdeflate.h>

#include <cstring>

namespace pendrelo {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint16_t be16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
constexpr uint32_t chunkType(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
         uint32_t(uint8_t(name[2])) << 8 | uint8_t(name[3]);
}
bool isLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool validHeader(const PngHeader& h, uint8_t compression, uint8_t filter, uint8_t interlace) {
  if (h.width == 0 || h.height == 0 || compression != 0 || filter != 0 || interlace > 1)
    return false;
  switch (h.colourType) {
    case kPngGrey:
      return h.bitDepth == 1 || h.bitDepth == 2 || h.bitDepth == 4 || h.bitDepth == 8 ||
             h.bitDepth == 16;
    case kPngPalette:
      return h.bitDepth == 1 || h.bitDepth == 2 || h.bitDepth == 4 || h.bitDepth == 8;
    case kPngRgb:
    case kPngGreyAlpha:
    case kPngRgba:
      return h.bitDepth == 8 || h.bitDepth == 16;
    default:
      return false;
  }
}

bool readHeader(const uint8_t* body, uint32_t length, PngHeader& h) {
  if (length != 13) return false;
  h.width = be32(body);
  h.height = be32(body + 4);
  h.bitDepth = body[8];
  h.colourType = body[9];
  h.interlaced = body[12] == 1;
  return validHeader(h, body[10], body[11], body[12]);
}

// A palette that is too long for the bit depth is cut to the entries an index can reach.
// Malformed palettes are fatal for palette pictures and ignored (as a mere suggestion) for
// truecolour ones; grey pictures ignore any palette.
bool readPalette(const uint8_t* body, uint32_t length, PngInfo& info) {
  uint8_t type = info.header.colourType;
  if (type == kPngGrey || type == kPngGreyAlpha) return true;
  if (length == 0) return false;
  if (length > 3 * 256 || length % 3 != 0) return type != kPngPalette;
  int entries = static_cast<int>(length / 3);
  int reachable = type == kPngPalette ? 1 << info.header.bitDepth : 256;
  info.paletteSize = entries < reachable ? entries : reachable;
  for (int i = 0; i < info.paletteSize; ++i) std::memcpy(info.palette[i], body + 3 * i, 3);
  return true;
}

// A tRNS chunk that does not fit the picture is ignored, as are duplicates.
void readTransparency(const uint8_t* body, uint32_t length, bool havePalette, PngInfo& info) {
  PngTransparency& t = info.transparency;
  if (t.count != 0) return;
  switch (info.header.colourType) {
    case kPngGrey:
      if (length != 2) return;
      t.key[0] = be16(body);
      t.count = 1;
      return;
    case kPngRgb:
      if (length != 6) return;
      for (int c = 0; c < 3; ++c) t.key[c] = be16(body + 2 * c);
      t.count = 1;
      return;
    case kPngPalette:
      if (!havePalette || length == 0 || length > static_cast<uint32_t>(info.paletteSize)) return;
      std::memcpy(t.paletteAlpha, body, length);
      t.count = static_cast<int>(length);
      return;
    default:
      return;
  }
}

// Walks the chunks one by one; `failed` is set for a stream that must be refused.
struct ChunkWalk {
  PngInfo& info;
  ByteBlock& compressed;
  size_t& compressedSize;
  size_t remainingInput;
  bool haveHeader = false, havePalette = false, inData = false, dataDone = false;

  // Returns false to stop the walk: at IEND (ok set) or on a fault.
  bool take(uint32_t type, const uint8_t* body, uint32_t length, bool crcGood, bool& ok);
};

bool ChunkWalk::take(uint32_t type, const uint8_t* body, uint32_t length, bool crcGood, bool& ok) {
  bool critical = (type & 0x20000000u) == 0;
  ok = false;
  if (critical && !crcGood) return false;
  if (!haveHeader && type != chunkType("IHDR")) return false;
  if (inData && type != chunkType("IDAT")) dataDone = true;
  switch (type) {
    case chunkType("IHDR"):
      if (haveHeader || !readHeader(body, length, info.header)) return false;
      haveHeader = true;
      return true;
    case chunkType("PLTE"):
      if (havePalette || inData || dataDone || !readPalette(body, length, info)) return false;
      havePalette = info.paletteSize > 0;
      return true;
    case chunkType("IDAT"):
      if (info.header.colourType == kPngPalette && !havePalette) return false;
      if (dataDone) return true;  // a second run of picture data is not read
      if (!inData && !compressed.reserve(remainingInput)) return false;
      inData = true;
      std::memcpy(compressed.data() + compressedSize, body, length);
      compressedSize += length;
      return true;
    case chunkType("IEND"):
      ok = inData;
      return false;
    case chunkType("tRNS"):
      if (crcGood && !inData && !dataDone) readTransparency(body, length, havePalette, info);
      return true;
    default:
      return !critical;
  }
}

// The header chunk comes first in every PNG, so a picture too large to take is refused from
// its bytes, before its checksum or anything else is read.
bool headerTooLarge(const uint8_t* data, size_t size) {
  if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  return be32(data + 16) > kMaxPictureDimension || be32(data + 20) > kMaxPictureDimension;
}

}  // namespace

int pngChannels(uint8_t colourType) {
  switch (colourType) {
    case kPngGrey:
    case kPngPalette:
      return 1;
    case kPngGreyAlpha:
      return 2;
    case kPngRgb:
      return 3;
    case kPngRgba:
      return 4;
    default:
      return 0;
  }
}

PngStatus readPngChunks(const uint8_t* data, size_t size, PngInfo& info, ByteBlock& compressed,
                        size_t& compressedSize) {
  compressedSize = 0;
  if (data == nullptr || size < 8 || std::memcmp(data, kSignature, 8) != 0)
    return PngStatus::BadStream;
  if (headerTooLarge(data, size)) return PngStatus::TooLarge;
  ChunkWalk walk{info, compressed, compressedSize, size};
  size_t at = 8;
  for (;;) {
    if (size - at < 12) return PngStatus::BadStream;
    uint32_t length = be32(data + at);
    const uint8_t* typeBytes = data + at + 4;
    if (length > 0x7FFFFFFFu || length > size - at - 12) return PngStatus::BadStream;
    for (int i = 0; i < 4; ++i)
      if (!isLetter(typeBytes[i])) return PngStatus::BadStream;
    uint32_t type = be32(typeBytes);
    const uint8_t* body = typeBytes + 4;
    // Only the chunks that are read have their checksum computed.
    bool critical = (type & 0x20000000u) == 0;
    bool crcGood = true;
    if (critical || type == chunkType("tRNS"))
      crcGood = libdeflate_crc32(0, typeBytes, size_t{length} + 4) == be32(body + length);
    bool ok = false;
    if (!walk.take(type, body, length, crcGood, ok))
      return ok ? PngStatus::Ok : PngStatus::BadStream;
    at += size_t{length} + 12;
  }
}

}  // namespace pendrelo
