/*
 * Fills mask surfaces with byte values 0-255 that rank where a wipe reaches first. The shapes are
 * random 20-pixel tiles, distance from a centre, linear or mirrored ramps, stripes, row patterns,
 * box distance, or a repeated 32 x 32 tile. Ramps and stripes are first built as one vector of
 * values per column, memory row or line, then spread over the surface; lines counted from the top
 * are reversed into memory rows, whose row 0 is the bottom line. Some fills write one byte per
 * pixel through lineOf, while others repeat each value over bytesPerPixel. Inversion is XOR with
 * 255.
 */
#include "graphics/masks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pendrelo {
namespace {

using Values = std::vector<uint8_t>;

uint8_t* memoryRow(const Surface& m, int32_t k) {
  return m.pixels + static_cast<size_t>(k) * strideOf(m);
}

// One value per column, the same on every line (for a 3-byte picture, each byte of a pixel).
void fillColumns(const Surface& m, const Values& columns) {
  // Each column's value is repeated over all bytesPerPixel bytes of its pixel, so every channel
  // carries the same value.
  int bpp = m.bytesPerPixel;
  for (int32_t k = 0; k < m.height; ++k) {
    uint8_t* row = memoryRow(m, k);
    for (int32_t x = 0; x < m.width; ++x)
      std::memset(row + static_cast<size_t>(x) * bpp, columns[static_cast<size_t>(x)], bpp);
  }
}
// One value per memory row.
void fillMemoryRows(const Surface& m, const Values& rows) {
  for (int32_t k = 0; k < m.height; ++k)
    std::memset(memoryRow(m, k), rows[static_cast<size_t>(k)],
                static_cast<size_t>(m.width) * m.bytesPerPixel);
}
// One value per line (counted from the top).
void fillLines(const Surface& m, const Values& lines) {
  Values rows(static_cast<size_t>(m.height));
  for (int32_t y = 0; y < m.height; ++y)
    rows[static_cast<size_t>(m.height - 1 - y)] = lines[static_cast<size_t>(y)];
  fillMemoryRows(m, rows);
}

// XOR with 255 gives 255 - b, which reverses the ramp.
void invert(Values& v) {
  for (uint8_t& b : v) b ^= 255;
}

// floor(i * 256 / n) over a span of n; positions past the span give 255.
Values linearRamp(int32_t length) {
  Values v(static_cast<size_t>(length));
  // i * 256 / length stays below 256 whenever i < length. For example, length 640 gives 128 at
  // position 320 and 255 at position 639.
  for (int32_t i = 0; i < length; ++i)
    v[static_cast<size_t>(i)] =
        static_cast<uint8_t>(std::min<int64_t>(255, int64_t{i} * 256 / length));
  return v;
}
// A ramp over half the length from each end towards the middle.
Values mirroredRamp(int32_t length) {
  // half is at least 1, so a length of 0 or 1 never divides by zero. Length 5 gives half 2 and the
  // values 0, 128, 255, 128, 0; the odd middle reaches 256 and is held at 255.
  int32_t half = std::max(1, length / 2);
  Values v(static_cast<size_t>(length));
  for (int32_t i = 0; i < length; ++i) {
    int32_t d = i < half ? i : length - 1 - i;
    v[static_cast<size_t>(i)] =
        static_cast<uint8_t>(std::min<int64_t>(255, int64_t{d} * 256 / half));
  }
  return v;
}

// The gradient ramps by shape: horizontal or vertical (memory rows), single or mirrored.
void fillRamp(const Surface& m, bool vertical, bool mirrored, bool inverted) {
  // A vertical ramp follows memory rows, so it starts at the bottom line.
  int32_t length = vertical ? m.height : m.width;
  Values v = mirrored ? mirroredRamp(length) : linearRamp(length);
  if (inverted) invert(v);
  if (vertical) {
    fillMemoryRows(m, v);
  } else {
    fillColumns(m, v);
  }
}

// The stripe wipe along one axis: span E, stripes `band` wide, steps N = 2 floor(E / band) + extra.
uint8_t stripeValue(int32_t c, int32_t span, int32_t band, int32_t extra) {
  // Band j covers steps 2j to 2j + band - 1, so neighbouring bands overlap. With span 640, band 32
  // and extra 30 there are 70 steps: column 40 is step 8 + 2 = 10, giving the value 10 * 256 / 70
  // = 36, and column 639 reaches step 69, giving 252.
  int32_t steps = 2 * (span / band) + extra;
  int32_t s = c % band + 2 * (c / band);
  return static_cast<uint8_t>(std::min<int64_t>(255, int64_t{s} * 256 / steps));
}

// Where position i of a line of `length` falls in the span of a placement: 0 from the start,
// 1 from the end, 2 from both ends, 3 from the middle outwards.
int32_t placeInSpan(int32_t i, int32_t length, int placement) {
  int32_t half = length / 2;
  switch (placement) {
    case 0:
      return i;
    case 1:
      return length - 1 - i;
    case 2:
      return i < half ? i : length - 1 - i;
    default:
      // From the middle outwards: with length 10 and half 5, positions 0 to 4 give 4 down to 0,
      // and positions 5 to 9 give 0 up to 4.
      return i < half ? half - 1 - i : std::min(i - (length - half), half - 1);
  }
}

Values stripeLine(int32_t length, int placement, int32_t band, int32_t extra) {
  // Placements from both ends or from the middle each cover half the line, so their step count
  // comes from half the length.
  int32_t span = placement >= 2 ? length / 2 : length;
  Values v(static_cast<size_t>(length));
  for (int32_t i = 0; i < length; ++i)
    v[static_cast<size_t>(i)] = stripeValue(placeInSpan(i, length, placement), span, band, extra);
  return v;
}

// The value is first held to the row's cap, then to the range of a byte.
uint8_t capped(int32_t value, int32_t cap) {
  return static_cast<uint8_t>(std::clamp(std::min(value, cap), 0, 255));
}

}  // namespace

// Gives an integer estimate of sqrt(a² + b²): a first guess from the larger and smaller
// magnitudes, then one Newton step. For a = 3, b = 4: m = 4 and n = 3, the guess is 4 + ((53 * 2 +
// 4) >> 7) = 4, then (4 + 25 / 4) >> 1 = 5. The squares are taken in 64 bits.
int32_t approxDistance(int32_t a, int32_t b) {
  int64_t x = std::abs(int64_t{a}), y = std::abs(int64_t{b});
  if (x == 0 && y == 0) return 0;
  int64_t m = std::max(x, y), n = std::min(x, y);
  int64_t g = m + ((53 * (n * n / m) + m) >> 7);
  return static_cast<int32_t>((g + (n * n + m * m) / g) >> 1);
}

void fillTileMask(const Surface& m, const RandomSource& random) {
  // Tiles are 20 x 20 from the top-left, each filled with one value from random(256); tiles at the
  // right and bottom edges are cut to the picture, at one byte per pixel.
  constexpr int32_t kTile = 20;
  for (int32_t top = 0; top < m.height; top += kTile) {
    for (int32_t left = 0; left < m.width; left += kTile) {
      uint8_t v = static_cast<uint8_t>(random(256));
      for (int32_t y = top; y < std::min(top + kTile, m.height); ++y)
        std::memset(lineOf(m, y) + left, v, static_cast<size_t>(std::min(kTile, m.width - left)));
    }
  }
}

void fillCircleMask(const Surface& m, Point centre, bool inverted) {
  // The centre is clamped into the picture, and r is the distance to the farthest corner, so
  // values run from 0 at the centre up towards 255 there. Scaling the coordinates by 8 leaves d /
  // r unchanged but gives the integer estimate finer steps. r is 0 only for a 1 x 1 picture.
  int32_t cx = std::clamp(centre.x, 0, m.width - 1), cy = std::clamp(centre.y, 0, m.height - 1);
  int64_t r =
      approxDistance(8 * std::max(cx, m.width - 1 - cx), 8 * std::max(cy, m.height - 1 - cy));
  uint8_t flip = inverted ? 255 : 0;
  for (int32_t y = 0; y < m.height; ++y) {
    uint8_t* line = lineOf(m, y);
    for (int32_t x = 0; x < m.width; ++x) {
      int64_t d = approxDistance(8 * (x - cx), 8 * (y - cy));
      line[x] = static_cast<uint8_t>(std::min<int64_t>(255, r == 0 ? 0 : d * 255 / r)) ^ flip;
    }
  }
}

// Variants 0 and 1 are horizontal, 4 and 5 horizontal mirrored, 2 and 3 vertical, 6 and 7 vertical
// mirrored; variants 1, 5, 2 and 7 are inverted. Any other variant gives an all-zero mask.
void fillGradientMask(const Surface& m, int variant) {
  switch (variant) {
    case 0:
    case 1:
      return fillRamp(m, false, false, variant == 1);
    case 4:
    case 5:
      return fillRamp(m, false, true, variant == 5);
    case 2:
    case 3:
      return fillRamp(m, true, false, variant == 2);
    case 6:
    case 7:
      return fillRamp(m, true, true, variant == 7);
    default:
      std::memset(m.pixels, 0, bytesOf(m));
  }
}

// These are the same shapes as fillGradientMask, but the other variant of each pair is inverted:
// 0, 4, 3 and 6.
void fillSoftGradientMask(const Surface& m, int variant) {
  switch (variant) {
    case 0:
    case 1:
      return fillRamp(m, false, false, variant == 0);
    case 4:
    case 5:
      return fillRamp(m, false, true, variant == 4);
    case 2:
    case 3:
      return fillRamp(m, true, false, variant == 3);
    case 6:
    case 7:
      return fillRamp(m, true, true, variant == 6);
    default:
      std::memset(m.pixels, 0, bytesOf(m));
  }
}

void fillStripeMask(const Surface& m, int variant) {
  // Variants in the order from the start, from the end, from both ends, from the middle.
  static constexpr int kHorizontal[8] = {0, 1, -1, -1, 2, 3, -1, -1};
  static constexpr int kVertical[8] = {-1, -1, 0, 1, -1, -1, 2, 3};
  if (variant < 0 || variant > 7) {
    std::memset(m.pixels, 0, bytesOf(m));
  } else if (kHorizontal[variant] >= 0) {
    fillColumns(m, stripeLine(m.width, kHorizontal[variant], 32, 30));
  } else {
    fillLines(m, stripeLine(m.height, kVertical[variant], 24, 22));
  }
}

void fillPatternMask(const Surface& m, int variant) {
  std::memset(m.pixels, 0, bytesOf(m));
  // Variant 0 and out-of-range variants leave the mask zeroed.
  if (variant < 1 || variant > 15) return;
  int32_t w = m.width, h = m.height, halfW = std::max(1, w / 2);
  auto q = [halfW](int32_t t) { return t / halfW; };
  int form = variant % 4;  // 0 whole rows, 1 and 3 group form A, 2 group form B
  int32_t step = form == 3 ? 512 : 256, b = form == 3 ? 256 : 128;
  for (int32_t k = 0; k < h; ++k) {
    // z caps each memory row. It is 255 for variants 1-3; otherwise it climbs or falls with the
    // row, with even and odd rows running in opposite directions. r runs 0-127 and r2 runs 0-255
    // over the height.
    int32_t r = 128 * k / h, r2 = (256 * k / h) & 0xFF;
    bool even = k % 2 == 0;
    int32_t z = variant < 4    ? 255
                : variant < 8  ? (even ? r + 128 : 127 - r)
                : variant < 12 ? (even ? 255 - r : r)
                               : (even ? r2 : 255 - r2);
    uint8_t* row = memoryRow(m, k);
    if (form == 0) {
      std::memset(row, capped(z, 255), static_cast<size_t>(w));
      continue;
    }
    // Values are written one byte per pixel in groups of four. When the width is not a multiple of
    // 4, the last bytes keep the zero from the memset.
    for (int32_t i = 0; i < w / 4; ++i) {
      int32_t t = step * i;
      int32_t v[4];
      if (form == 2) {
        // Group values come from t / halfW. For example, with halfW 320 and i = 10, form 1 gives
        // q(2560) = 8 and q(2688) = 8, so the group is 247, 8, 247, 8 before the cap.
        v[0] = 127 - q(t), v[1] = q(t) + 128, v[2] = 127 - q(t + 128), v[3] = q(t + 128) + 128;
      } else {
        v[0] = 255 - q(t), v[1] = q(t), v[2] = 255 - q(t + b), v[3] = q(t + b);
      }
      for (int c = 0; c < 4; ++c) row[4 * i + c] = capped(v[c], z);
    }
  }
}

void fillBoxMask(const Surface& m, Point centre, bool inverted) {
  int32_t cx = std::clamp(centre.x, 0, m.width - 1), cy = std::clamp(centre.y, 0, m.height - 1);
  // The ramp falls from 255 at the start to 0 at c, then rises towards 255 at the end. c = 0 skips
  // the first branch, and c <= length - 1 keeps length - c positive, so neither branch divides by
  // zero. Taking the larger of the column and line values gives square rings.
  auto ramp = [](int32_t i, int32_t c, int32_t length) {
    return i < c ? 255 - i * 255 / c : (i - c) * 255 / (length - c);
  };
  Values hx(static_cast<size_t>(m.width));
  for (int32_t x = 0; x < m.width; ++x)
    hx[static_cast<size_t>(x)] = static_cast<uint8_t>(ramp(x, cx, m.width));
  uint8_t flip = inverted ? 255 : 0;
  for (int32_t y = 0; y < m.height; ++y) {
    uint8_t vy = static_cast<uint8_t>(ramp(y, cy, m.height));
    uint8_t* line = lineOf(m, y);
    for (int32_t x = 0; x < m.width; ++x) line[x] = std::max(hx[static_cast<size_t>(x)], vy) ^ flip;
  }
}

void fillTilePatternMask(const Surface& m, const uint8_t* tile) {
  for (int32_t y = 0; y < m.height; ++y) {
    uint8_t* line = lineOf(m, y);
    // The tile is 32 rows of 32 bytes, repeated across and down from the top-left line.
    const uint8_t* tileRow = tile + static_cast<size_t>(y % 32) * 32;
    for (int32_t x = 0; x < m.width; ++x) line[x] = tileRow[x % 32];
  }
}

void invertMask(const Surface& m) {
  // Flips every byte, turning each value v into 255 - v.
  for (size_t i = 0, n = bytesOf(m); i < n; ++i) m.pixels[i] ^= 255;
}

}  // namespace pendrelo
