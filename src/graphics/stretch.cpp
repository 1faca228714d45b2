/*
 * Shrinks or keeps a 3-byte picture inside a destination rectangle by box averaging. boxSpans maps
 * each destination column and line to a half-open range of source positions. For each destination
 * line that survives clipping, stretchBox has sumLines total that line's source range byte by
 * byte. It then adds the totals over each column's range and scales the sum by one over the box
 * area.
 */
#include "graphics/stretch.h"

#include <algorithm>
#include <vector>

namespace pendrelo {
namespace {

struct Span {
  int32_t first, end;  // source positions [first, end)
};

// Span i is [i * source / dest, (i + 1) * source / dest), computed in 64 bits, so 800 onto 160
// gives [5i, 5i + 5). When dest is longer, an empty span is widened to one pixel, so 2 onto 4
// gives starts 0, 0, 1, 1.
std::vector<Span> boxSpans(int32_t destLength, int32_t sourceLength) {
  std::vector<Span> spans(static_cast<size_t>(destLength));
  for (int32_t i = 0; i < destLength; ++i) {
    int32_t first = static_cast<int32_t>(int64_t{i} * sourceLength / destLength);
    int32_t end = static_cast<int32_t>(int64_t{i + 1} * sourceLength / destLength);
    spans[static_cast<size_t>(i)] = Span{first, std::max(end, first + 1)};
  }
  return spans;
}

// Sums the source lines of one box row, byte by byte.
void sumLines(std::vector<uint32_t>& sums, const Surface& source, const Span& lines) {
  std::fill(sums.begin(), sums.end(), 0);
  uint32_t* __restrict out = sums.data();
  size_t n = sums.size();
  for (int32_t sy = lines.first; sy < lines.end; ++sy) {
    const uint8_t* __restrict row = lineOf(source, sy);
    for (size_t i = 0; i < n; ++i) out[i] += row[i];
  }
}

}  // namespace

void stretchBox(const Surface& dest, const Rect& rect, const Surface& source) {
  int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0 || source.empty() || dest.empty()) return;
  std::vector<Span> columns = boxSpans(w, source.width), lines = boxSpans(h, source.height);
  std::vector<float> columnScale(static_cast<size_t>(w));
  for (int32_t x = 0; x < w; ++x) {
    const Span& xs = columns[static_cast<size_t>(x)];
    columnScale[static_cast<size_t>(x)] = 1.0f / static_cast<float>(xs.end - xs.first);
  }
  // One destination line's totals hold three bytes per source column, leaving out the row padding.
  std::vector<uint32_t> sums(static_cast<size_t>(source.width) * 3);
  int32_t x0 = std::max(0, -rect.left), x1 = std::min(w, dest.width - rect.left);
  for (int32_t y = std::max(0, -rect.top); y < std::min(h, dest.height - rect.top); ++y) {
    const Span& ys = lines[static_cast<size_t>(y)];
    sumLines(sums, source, ys);
    float rowScale = 1.0f / static_cast<float>(ys.end - ys.first);
    uint8_t* out = lineOf(dest, rect.top + y) + static_cast<size_t>(rect.left + x0) * 3;
    for (int32_t x = x0; x < x1; ++x, out += 3) {
      const Span& xs = columns[static_cast<size_t>(x)];
      uint32_t total[3] = {0, 0, 0};
      for (int32_t sx = xs.first; sx < xs.end; ++sx)
        for (int c = 0; c < 3; ++c) total[c] += sums[static_cast<size_t>(sx) * 3 + c];
      // The scale is one over the box area, 1/25 for a 5 x 5 box. Adding 0.5 rounds to nearest,
      // and the cap keeps float error from wrapping past 255.
      float scale = rowScale * columnScale[static_cast<size_t>(x)];
      for (int c = 0; c < 3; ++c)
        out[c] =
            static_cast<uint8_t>(std::min(255.0f, static_cast<float>(total[c]) * scale + 0.5f));
    }
  }
}

}  // namespace pendrelo
