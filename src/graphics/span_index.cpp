/*
 * Builds byte codes of alpha runs for a picture with 1 or 4 bytes per pixel, keyed by its pixel
 * pointer in slots. Each line becomes runs of clear, opaque or translucent pixels, judged by each
 * pixel's last byte, with a trailing clear run left out. A down code skips fully clear lines and
 * gives the starting column, and an end code closes the stream. buildSpanIndex frees any old slot
 * for the same pixels before filling a free one; findSpanIndex looks a slot up by pointer.
 */
#include "graphics/span_index.h"

#include <algorithm>
#include <new>

namespace pendrelo {
namespace {

constexpr size_t kInitialCodeBytes = 16 * 1024;

enum class Coverage { Clear, Opaque, Translucent };

Coverage coverageOf(uint8_t alpha) {
  if (alpha == 0) return Coverage::Clear;
  return alpha == 255 ? Coverage::Opaque : Coverage::Translucent;
}

// Reads the last byte of each pixel of one line.
struct LineReader {
  const uint8_t* line;
  int32_t bpp;
  // The last byte of a 4-byte pixel is its alpha; with 1 byte it is the whole value.
  uint8_t alpha(int32_t x) const { return line[static_cast<size_t>(x) * bpp + bpp - 1]; }
};

int32_t runLength(const LineReader& r, int32_t x, int32_t width) {
  Coverage kind = coverageOf(r.alpha(x));
  int32_t end = x + 1;
  while (end < width && coverageOf(r.alpha(end)) == kind) ++end;
  return end - x;
}

void emitRun(std::vector<uint8_t>& codes, Coverage kind, int32_t n) {
  if (kind == Coverage::Clear) {
    // Clear runs only use the short form: 600 clear pixels give {clear,255}, {clear,255},
    // {clear,90}.
    for (; n > 255; n -= 255) codes.insert(codes.end(), {kSpanClear, 255});
    codes.insert(codes.end(), {kSpanClear, static_cast<uint8_t>(n)});
    return;
  }
  bool opaque = kind == Coverage::Opaque;
  if (n <= 255) {
    codes.insert(codes.end(), {opaque ? kSpanOpaque : kSpanTranslucent, static_cast<uint8_t>(n)});
    return;
  }
  // Longer runs carry a 16-bit high-first count: 70000 opaque pixels give {long,FF,FF} then
  // {long,0x11,0x71}, since 70000 − 65535 = 4465 = 0x1171.
  for (; n > 0xFFFF; n -= 0xFFFF)
    codes.insert(codes.end(), {opaque ? kSpanOpaqueLong : kSpanTranslucentLong, 0xFF, 0xFF});
  codes.insert(codes.end(), {opaque ? kSpanOpaqueLong : kSpanTranslucentLong,
                             static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n & 0xFF)});
}

bool lineIsClear(const Surface& s, int32_t y) {
  LineReader r{lineOf(s, y), s.bytesPerPixel};
  for (int32_t x = 0; x < s.width; ++x) {
    if (r.alpha(x) != 0) return false;
  }
  return true;
}

// Writes the runs of line y from column x, leaving out a trailing transparent run.
void encodeLine(const Surface& s, int32_t y, int32_t x, std::vector<uint8_t>& codes) {
  LineReader r{lineOf(s, y), s.bytesPerPixel};
  while (x < s.width) {
    int32_t n = runLength(r, x, s.width);
    Coverage kind = coverageOf(r.alpha(x));
    if (kind == Coverage::Clear && x + n == s.width) break;
    emitRun(codes, kind, n);
    x += n;
  }
}

void encodeAll(const Surface& s, std::vector<uint8_t>& codes) {
  int32_t y = 0, x = 0;
  while (y < s.height) {
    encodeLine(s, y, x, codes);
    int32_t next = y + 1;
    while (next < s.height && lineIsClear(s, next)) ++next;
    // Once no drawn line is left, the stream ends with no down code.
    if (next >= s.height) break;
    // A gap over 255 lines takes several down codes; an intermediate one lands on a clear line,
    // which encodeLine writes nothing for.
    int32_t down = std::min(next - y, 255);
    int32_t column = 0;
    if (y + down == next) {
      LineReader r{lineOf(s, next), s.bytesPerPixel};
      if (r.alpha(0) == 0) column = std::min(runLength(r, 0, s.width), 255);
    }
    codes.insert(codes.end(),
                 {kSpanDown, static_cast<uint8_t>(down), static_cast<uint8_t>(column)});
    y += down;
    x = column;
  }
  codes.push_back(kSpanEnd);
}

SpanIndexSlot* slotOf(GraphicsState& g, const uint8_t* block) {
  if (block == nullptr) return nullptr;
  for (SpanIndexSlot& slot : g.spanIndexes.slots) {
    if (slot.block == block) return &slot;
  }
  return nullptr;
}

}  // namespace

bool encodeSpans(const Surface& picture, std::vector<uint8_t>& codes) {
  try {
    codes.clear();
    // A bad_alloc from the reserve or from later growth leaves codes empty and gives false.
    if (codes.capacity() < kInitialCodeBytes) codes.reserve(kInitialCodeBytes);
    encodeAll(picture, codes);
    return true;
  } catch (const std::bad_alloc&) {
    codes.clear();
    return false;
  }
}

bool buildSpanIndex(GraphicsState& g, const Surface& picture) {
  if (picture.empty() || (picture.bytesPerPixel != 1 && picture.bytesPerPixel != 4)) return false;
  dropSpanIndex(g, picture.pixels);
  // slotOf(nullptr) always returns null, so the loop alone picks the first free slot.
  SpanIndexSlot* slot = slotOf(g, nullptr);
  for (SpanIndexSlot& candidate : g.spanIndexes.slots) {
    if (candidate.block == nullptr) {
      slot = &candidate;
      break;
    }
  }
  // Here the old index for these pixels has already been dropped, so a full table or failed
  // encoding leaves them with none.
  if (slot == nullptr || !encodeSpans(picture, slot->codes)) return false;
  slot->block = picture.pixels;
  return true;
}

const std::vector<uint8_t>* findSpanIndex(const GraphicsState& g, const Surface& picture) {
  if (picture.empty() || (picture.bytesPerPixel != 1 && picture.bytesPerPixel != 4)) return nullptr;
  for (const SpanIndexSlot& slot : g.spanIndexes.slots) {
    if (slot.block == picture.pixels) return &slot.codes;
  }
  return nullptr;
}

void dropSpanIndex(GraphicsState& g, const uint8_t* block) {
  if (SpanIndexSlot* slot = slotOf(g, block)) slot->block = nullptr;
}

}  // namespace pendrelo
