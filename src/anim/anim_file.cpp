/*
 * Converts animation entries between bytes and structures: parsing checks counts and extents and
 * notes where each part's pixels start, placement gives each parsed part a rectangle in anmbuf,
 * and encoding writes the same layout back.
 */
#include "anim/anim_file.h"

#include <algorithm>

#include "base/le.h"

namespace pendrelo {

namespace {

// Record layout: part byte, hold byte, then x, y and blend as little-endian int16 at offsets 2, 4
// and 6.
AnimFrame readFrame(const uint8_t* p) {
  AnimFrame f;
  f.part = p[0];
  f.holdTicks = p[1];
  f.x = static_cast<int16_t>(loadLe16(p + 2));
  f.y = static_cast<int16_t>(loadLe16(p + 4));
  f.blend = static_cast<int16_t>(loadLe16(p + 6));
  return f;
}

void writeFrame(std::vector<uint8_t>& out, const AnimFrame& f) {
  uint8_t b[kAnimFrameBytes] = {f.part, f.holdTicks};
  storeLe16(b + 2, static_cast<uint16_t>(f.x));
  storeLe16(b + 4, static_cast<uint16_t>(f.y));
  storeLe16(b + 6, static_cast<uint16_t>(f.blend));
  out.insert(out.end(), b, b + kAnimFrameBytes);
}

}  // namespace

std::string parseAnimFile(std::span<const uint8_t> data, AnimFile& out) {
  out = AnimFile{};
  if (data.size() < kAnimHeaderBytes) return "shorter than its header";
  // Header bytes 0 to 3 are not read.
  out.storedFrames = data[4];
  const int partCount = data[5];
  if (partCount < 1 || partCount > kAnimMaxParts)
    return "part count " + std::to_string(partCount) + " outside 1-8";
  // All stored records must fit, though only 64 are kept, because the parts follow them all: 70
  // frames put the first part at 6 + 8 * 70 = 566.
  size_t at = kAnimHeaderBytes + kAnimFrameBytes * static_cast<size_t>(out.storedFrames);
  if (at > data.size()) return "frame records run past the data";
  const int kept = std::min(out.storedFrames, kAnimMaxFrames);
  for (int i = 0; i < kept; ++i)
    out.frames.push_back(readFrame(data.data() + kAnimHeaderBytes + kAnimFrameBytes * i));
  for (int k = 0; k < partCount; ++k) {
    if (data.size() - at < 4) return "part " + std::to_string(k) + " has no size";
    AnimFilePart part;
    part.width = loadLe16(data.data() + at);
    part.height = loadLe16(data.data() + at + 2);
    if (part.width > kAnmBufWidth) return "part " + std::to_string(k) + " is wider than the screen";
    part.pixelOffset = at + 4;
    size_t bytes = size_t{part.width} * part.height * 3;
    if (data.size() - part.pixelOffset < bytes)
      return "part " + std::to_string(k) + " pixels run past the data";
    out.parts.push_back(part);
    at = part.pixelOffset + bytes;
  }
  return {};
}

std::vector<AnimPart> placeAnimParts(const AnimFile& file, int firstRow) {
  std::vector<AnimPart> placed;
  int32_t x = 0, y = firstRow;
  for (const AnimFilePart& p : file.parts) {
    if (y < 0 || y + p.height > kAnmBufHeight) return {};
    placed.push_back(AnimPart{static_cast<int16_t>(p.width), static_cast<int16_t>(p.height),
                              static_cast<int16_t>(x), static_cast<int16_t>(y)});
    // The test for a new band uses this part's width for the next one.
    if (x + 2 * p.width > kAnmBufWidth) {
      // With 300-wide parts: part 0 at x 0 moves x to 300; part 1 at x 300 sees 300 + 600 > 800,
      // so part 2 starts at x 0, one part-1 height lower.
      x = 0;
      y += p.height;
    } else {
      x += p.width;
    }
  }
  return placed;
}

std::vector<uint8_t> encodeAnimFile(const std::vector<AnimFrame>& frames,
                                    const std::vector<AnimPartPixels>& parts) {
  std::vector<uint8_t> out(kAnimHeaderBytes, 0);
  // Counts above 255 are capped; only that many frames follow, but every part is written.
  out[4] = static_cast<uint8_t>(std::min<size_t>(frames.size(), 255));
  out[5] = static_cast<uint8_t>(std::min<size_t>(parts.size(), 255));
  for (size_t i = 0; i < out[4]; ++i) writeFrame(out, frames[i]);
  for (const AnimPartPixels& p : parts) {
    uint8_t size[4];
    storeLe16(size, p.width);
    storeLe16(size + 2, p.height);
    out.insert(out.end(), size, size + 4);
    std::vector<uint8_t> pixels = p.bgr;
    // Short pixel data is zero-padded and long data is cut, so the bytes always match the stored
    // size.
    pixels.resize(size_t{p.width} * p.height * 3, 0);
    out.insert(out.end(), pixels.begin(), pixels.end());
  }
  return out;
}

}  // namespace pendrelo
