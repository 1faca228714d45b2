// The ragged wipe: every line (or column) is its own ramp of randomly long pieces, so the edge
// of the change is jagged.
#include <algorithm>
#include <vector>

#include "graphics/masks.h"

namespace pendrelo {
namespace {

using Values = std::vector<uint8_t>;

constexpr int32_t kLeadIn = 100;  // the ramp starts this far before the edge
constexpr uint32_t kMostPieces = 10;

// One ramp over `length` positions: j pieces, each rising by floor(256 / j).
Values raggedRamp(int32_t length, const RandomSource& random) {
  Values v(static_cast<size_t>(std::max(0, length)), 255);
  int32_t j = static_cast<int32_t>(random(kMostPieces)) + 1;
  int32_t pos = -kLeadIn, base = 0;
  for (int32_t piece = 0; piece < j; ++piece) {
    int32_t remaining = length - pos, left = j - piece;
    int32_t share = remaining / left, q = share;
    if (left > 1) {
      int32_t twoThirds = share * 2 / 3;
      q = twoThirds + static_cast<int32_t>(random(static_cast<uint32_t>(twoThirds) + 1));
    }
    q = std::max(q, 1);
    for (int32_t k = 0; k < q; ++k) {
      int32_t at = pos + k;
      if (at >= 0 && at < length)
        v[static_cast<size_t>(at)] = static_cast<uint8_t>(std::min(255, k * 256 / q / j + base));
    }
    base += 256 / j;
    pos += q;
  }
  return v;
}

Values invertedIf(Values v, bool inverted) {
  if (inverted)
    for (uint8_t& b : v) b ^= 255;
  return v;
}

// Two ramps from the middle outwards: the first half inverted, so both open at the middle.
Values fromMiddle(int32_t length, const RandomSource& random) {
  int32_t half = length / 2;
  Values first = invertedIf(raggedRamp(half, random), true);
  Values second = raggedRamp(length - half, random);
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

void setMemoryRow(const Surface& m, int32_t k, const Values& v) {
  std::copy(v.begin(), v.end(), m.pixels + static_cast<size_t>(k) * strideOf(m));
}
// Column x along the memory rows (index 0 is the bottom line).
void setColumn(const Surface& m, int32_t x, const Values& v) {
  for (int32_t k = 0; k < m.height; ++k)
    m.pixels[static_cast<size_t>(k) * strideOf(m) + static_cast<size_t>(x)] =
        v[static_cast<size_t>(k)];
}

}  // namespace

void fillRaggedMask(const Surface& m, int variant, const RandomSource& random) {
  bool perColumn = variant == 2 || variant == 3 || variant == 6 || variant == 7;
  int32_t lines = perColumn ? m.width : m.height, length = perColumn ? m.height : m.width;
  for (int32_t i = 0; i < lines; ++i) {
    Values v;
    switch (variant) {
      case 0:
      case 3:
        v = raggedRamp(length, random);
        break;
      case 1:
      case 2:
        v = invertedIf(raggedRamp(length, random), true);
        break;
      case 4:
      case 6:
        v = invertedIf(raggedRamp(length, random), i % 2 == 1);
        break;
      case 5:
      case 7:
        v = fromMiddle(length, random);
        break;
      default:
        v.assign(static_cast<size_t>(length), 0);
    }
    if (perColumn) {
      setColumn(m, i, v);
    } else {
      setMemoryRow(m, i, v);
    }
  }
}

}  // namespace pendrelo
