/*
 * Reconstructs filtered PNG rows and converts unfiltered rows to the engine's pixel bytes.
 * unfilterPngRow sends Sub, Average and Paeth rows made of whole 3- or 4-byte pixels to the SSE2
 * routines, which carry the previous pixel in a register; every other row goes to byte loops that
 * read back the bytes they have just rebuilt. expandPngRow picks a converter by colour type: 8-bit
 * RGB without a key and 8-bit RGBA are plain byte swaps, and the rest read samples through
 * sampleAt and either scale them with toByte or look them up in the palette. Each call works on
 * one row and keeps no state between calls.
 */
#include "graphics/png_rows.h"

#include <emmintrin.h>

#include <cstdlib>
#include <cstring>

namespace pendrelo {
namespace {

// The predictor p = a + b - c is never formed: pa, pb and pc are |p-a|, |p-b| and |p-c| written
// out, and ties prefer a, then b. Example a=10, b=20, c=15: pa=5, pb=5, pc=0, so c (15) is chosen.
uint8_t paeth(int a, int b, int c) {
  int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

// The first `stride` bytes have no left neighbour (taken as zero) and stay as stored; the loop
// runs forward so row[i - stride] is already rebuilt when it is read.
void unfilterSub(uint8_t* row, size_t bytes, int stride) {
  for (size_t i = stride; i < bytes; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - stride]);
}
void unfilterUp(uint8_t* row, const uint8_t* prior, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
}
void unfilterAverage(uint8_t* row, const uint8_t* prior, size_t bytes, int stride) {
  // The clamp keeps the left-less loop inside the row when a row is shorter than one pixel.
  size_t first = static_cast<size_t>(stride) < bytes ? stride : bytes;
  for (size_t i = 0; i < first; ++i) row[i] = static_cast<uint8_t>(row[i] + (prior[i] >> 1));
  // The sum is taken in int, so 200 + 100 gives 150 instead of wrapping at 8 bits first.
  for (size_t i = first; i < bytes; ++i)
    row[i] = static_cast<uint8_t>(row[i] + ((row[i - stride] + prior[i]) >> 1));
}
void unfilterPaeth(uint8_t* row, const uint8_t* prior, size_t bytes, int stride) {
  size_t first = static_cast<size_t>(stride) < bytes ? stride : bytes;
  // With a and c both zero the predictor always yields b, so these leading bytes reduce to Up.
  for (size_t i = 0; i < first; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
  for (size_t i = first; i < bytes; ++i)
    row[i] = static_cast<uint8_t>(row[i] + paeth(row[i - stride], prior[i], prior[i - stride]));
}

// Filters with a left neighbour run one pixel at a time, since each pixel needs the one before
// it; for 3- and 4-byte pixels the pixel's bytes go through SSE2 together.
namespace pixelwise {
using V = __m128i;

// Copies one pixel (3 or 4 bytes) into the low byte lanes of a register with the rest zero; store
// writes back only those bytes, so a 3-byte pixel never touches its neighbour.
template <int kStride>
V load(const uint8_t* p) {
  int32_t v = 0;
  std::memcpy(&v, p, kStride);
  return _mm_cvtsi32_si128(v);
}
template <int kStride>
void store(uint8_t* p, V v) {
  int32_t out = _mm_cvtsi128_si32(v);
  std::memcpy(p, &out, kStride);
}

template <int kStride>
void sub(uint8_t* row, size_t bytes) {
  // `a` holds the previously rebuilt pixel, zero before the first; the byte-wise add wraps mod 256
  // as the filter requires.
  V a = _mm_setzero_si128();
  for (size_t i = 0; i < bytes; i += kStride) {
    a = _mm_add_epi8(load<kStride>(row + i), a);
    store<kStride>(row + i, a);
  }
}

template <int kStride>
void average(uint8_t* row, const uint8_t* prior, size_t bytes) {
  const V one = _mm_set1_epi8(1);
  V a = _mm_setzero_si128();
  for (size_t i = 0; i < bytes; i += kStride) {
    V b = load<kStride>(prior + i);
    // avg_epu8 rounds up; the filter rounds down.
    V mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
    a = _mm_add_epi8(load<kStride>(row + i), mean);
    store<kStride>(row + i, a);
  }
}

// max(v, -v) per signed 16-bit lane; the lanes here stay within -510..510, so negation cannot
// overflow.
inline V abs16(V v) {
  return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}
// Lanes whose mask bits are all set take `yes`, the others take `no`.
inline V select(V mask, V yes, V no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The predictor on 16-bit lanes: a if pa <= pb and pa <= pc, else b if pb <= pc, else c.
template <int kStride>
void paeth(uint8_t* row, const uint8_t* prior, size_t bytes) {
  const V zero = _mm_setzero_si128();
  V a = zero, c = zero;
  for (size_t i = 0; i < bytes; i += kStride) {
    // Bytes are widened to 16-bit lanes so b - c, a - c and their sum, up to ±510, do not wrap.
    V b = _mm_unpacklo_epi8(load<kStride>(prior + i), zero);
    // b - c is p - a and a - c is p - b, so after abs16 these are pa and pb, and pc is |pa + pb|
    // taken before those abs values.
    V pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
    V pc = abs16(_mm_add_epi16(pa, pb));
    pa = abs16(pa);
    pb = abs16(pb);
    // c where pb > pc, else b, matching the scalar tie order.
    V bOrC = select(_mm_cmpgt_epi16(pb, pc), c, b);
    // The and-not with all ones inverts the mask: a lane uses a exactly when pa is not above pb
    // and not above pc.
    V useA = _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)),
                              _mm_set1_epi16(-1));
    V predicted = select(useA, a, bOrC);
    // The predictor is within 0..255, so packus narrows it back to bytes unchanged; the add then
    // wraps mod 256.
    V x = _mm_add_epi8(load<kStride>(row + i), _mm_packus_epi16(predicted, zero));
    store<kStride>(row + i, x);
    // The rebuilt pixel becomes the next left neighbour and this pixel's above value becomes the
    // next upper-left.
    a = _mm_unpacklo_epi8(x, zero);
    c = b;
  }
}

// True when the row was done here (3- and 4-byte pixels).
bool unfilter(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t bytes, int stride) {
  if (stride != 3 && stride != 4) return false;
  // filter * 8 + stride gives each pair its own case because stride is below 8; None and Up have
  // no left dependency and fall to default, as do unknown filters, which the byte switch then
  // rejects.
  switch (filter * 8 + stride) {
    case 1 * 8 + 3:
      sub<3>(row, bytes);
      return true;
    case 1 * 8 + 4:
      sub<4>(row, bytes);
      return true;
    case 3 * 8 + 3:
      average<3>(row, prior, bytes);
      return true;
    case 3 * 8 + 4:
      average<4>(row, prior, bytes);
      return true;
    case 4 * 8 + 3:
      paeth<3>(row, prior, bytes);
      return true;
    case 4 * 8 + 4:
      paeth<4>(row, prior, bytes);
      return true;
    default:
      return false;
  }
}
}  // namespace pixelwise

// One sample of a row: packed (1, 2, 4 bits, most significant first), a byte, or 16 bits.
uint32_t sampleAt(const uint8_t* row, uint32_t index, int depth) {
  if (depth == 8) return row[index];
  if (depth == 16) return uint32_t{row[2 * index]} << 8 | row[2 * index + 1];
  // Example depth 2, index 5: bit 10 lies in byte 1, shift 8-2-2 = 4 and mask 3, giving bits 5..4,
  // the second sample from the top.
  uint32_t bit = index * depth;
  return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
}
// A sample widened or narrowed to 8 bits: low depths repeat their bits, 16 bits keep the high byte.
uint8_t toByte(uint32_t sample, int depth) {
  // Multiplying by 0xFF, 0x55 or 0x11 repeats the bits so the top value maps to 255; for example
  // the 2-bit sample 2 gives 0xAA.
  switch (depth) {
    case 1:
      return static_cast<uint8_t>(sample * 0xFF);
    case 2:
      return static_cast<uint8_t>(sample * 0x55);
    case 4:
      return static_cast<uint8_t>(sample * 0x11);
    case 16:
      return static_cast<uint8_t>(sample >> 8);
    default:
      return static_cast<uint8_t>(sample);
  }
}
// The colour key compares the samples as stored; below 16 bits only the key's bits that a
// sample can hold take part.
bool matchesKey(uint32_t sample, uint16_t key, int depth) {
  return depth == 16 ? sample == key : sample == (key & ((1u << depth) - 1));
}

void swapRgba(const uint8_t* row, uint32_t width, uint8_t* out) {
  for (uint32_t x = 0; x < width; ++x, row += 4, out += 4) {
    uint32_t v;
    std::memcpy(&v, row, 4);
    // Loaded little-endian, R is the low byte and B the third; G and A stay in place while R and B
    // trade places.
    v = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
    std::memcpy(out, &v, 4);
  }
}
void swapRgb(const uint8_t* row, uint32_t width, uint8_t* out) {
  for (uint32_t x = 0; x < width; ++x, row += 3, out += 3) {
    out[0] = row[2];
    out[1] = row[1];
    out[2] = row[0];
  }
}

void expandGrey(const PngInfo& info, const uint8_t* row, uint32_t width, uint8_t* out, int ob) {
  int depth = info.header.bitDepth;
  // For colour types without an alpha channel the output is 4 bytes per pixel exactly when a key
  // is present, so out[3] is written only then.
  bool keyed = info.transparency.count != 0;
  for (uint32_t x = 0; x < width; ++x, out += ob) {
    uint32_t s = sampleAt(row, x, depth);
    out[0] = out[1] = out[2] = toByte(s, depth);
    if (keyed) out[3] = matchesKey(s, info.transparency.key[0], depth) ? 0 : 255;
  }
}
void expandRgb(const PngInfo& info, const uint8_t* row, uint32_t width, uint8_t* out, int ob) {
  int depth = info.header.bitDepth;
  bool keyed = info.transparency.count != 0;
  const uint16_t* key = info.transparency.key;
  for (uint32_t x = 0; x < width; ++x, out += ob) {
    // The key is compared with the samples as stored, before narrowing, so at 16 bits two colours
    // with equal high bytes can still differ in transparency.
    uint32_t r = sampleAt(row, 3 * x, depth), g = sampleAt(row, 3 * x + 1, depth),
             b = sampleAt(row, 3 * x + 2, depth);
    out[0] = toByte(b, depth);
    out[1] = toByte(g, depth);
    out[2] = toByte(r, depth);
    if (keyed)
      out[3] = matchesKey(r, key[0], depth) && matchesKey(g, key[1], depth) &&
                       matchesKey(b, key[2], depth)
                   ? 0
                   : 255;
  }
}
// Indices past the palette give black; past the tRNS entries, opaque.
void expandPalette(const PngInfo& info, const uint8_t* row, uint32_t width, uint8_t* out, int ob) {
  int depth = info.header.bitDepth;
  const PngTransparency& t = info.transparency;
  for (uint32_t x = 0; x < width; ++x, out += ob) {
    uint32_t index = sampleAt(row, x, depth);
    const uint8_t* entry = info.palette[index];
    out[0] = entry[2];
    out[1] = entry[1];
    out[2] = entry[0];
    // Alpha comes from the tRNS entry when the index has one.
    if (t.count != 0) out[3] = index < static_cast<uint32_t>(t.count) ? t.paletteAlpha[index] : 255;
  }
}
// Always writes 4 bytes per pixel; these colour types always get 4 output bytes. Grey-alpha has 2
// samples per pixel and RGBA 4, and alpha is the last of them.
void expandWithAlpha(const PngInfo& info, const uint8_t* row, uint32_t width, uint8_t* out) {
  int depth = info.header.bitDepth;
  bool grey = info.header.colourType == kPngGreyAlpha;
  uint32_t samples = grey ? 2 : 4;
  for (uint32_t x = 0; x < width; ++x, out += 4) {
    uint32_t first = x * samples;
    if (grey) {
      out[0] = out[1] = out[2] = toByte(sampleAt(row, first, depth), depth);
    } else {
      // out[2 - c] reverses R, G, B into B, G, R.
      for (int c = 0; c < 3; ++c) out[2 - c] = toByte(sampleAt(row, first + c, depth), depth);
    }
    out[3] = toByte(sampleAt(row, first + samples - 1, depth), depth);
  }
}

}  // namespace

size_t pngRowBytes(const PngHeader& h, uint32_t width) {
  // Example: width 10, palette at 2 bits gives (20 + 7) / 8 = 3 bytes; RGB at 16 bits gives 480
  // bits, 60 bytes.
  return (size_t{width} * pngChannels(h.colourType) * h.bitDepth + 7) / 8;
}

int pngFilterStride(const PngHeader& h) {
  int bits = pngChannels(h.colourType) * h.bitDepth;
  // Pixels under a byte use 1; RGBA at 16 bits gives 64 bits, a stride of 8.
  return bits < 8 ? 1 : bits / 8;
}

int pngOutputBytesPerPixel(const PngInfo& info) {
  // Colour-type bit 4 marks an alpha channel, set for grey-alpha and RGBA.
  bool alpha = (info.header.colourType & 4) != 0 || info.transparency.count != 0;
  return alpha ? 4 : 3;
}

bool unfilterPngRow(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t bytes, int stride) {
  // The whole-pixel check keeps the vector loops, which step a full pixel at a time, from reading
  // or writing past the row.
  if (bytes % stride == 0 && pixelwise::unfilter(filter, row, prior, bytes, stride)) return true;
  switch (filter) {
    case 0:
      return true;
    case 1:
      unfilterSub(row, bytes, stride);
      return true;
    case 2:
      unfilterUp(row, prior, bytes);
      return true;
    case 3:
      unfilterAverage(row, prior, bytes, stride);
      return true;
    case 4:
      unfilterPaeth(row, prior, bytes, stride);
      return true;
    // An unknown filter makes the caller refuse the stream.
    default:
      return false;
  }
}

void expandPngRow(const PngInfo& info, const uint8_t* row, uint32_t width, uint8_t* out,
                  int outBytes) {
  const PngHeader& h = info.header;
  // The swap writes 3 bytes and no alpha, so a colour key sends 8-bit RGB to expandRgb instead.
  bool plain8 = h.bitDepth == 8 && info.transparency.count == 0;
  switch (h.colourType) {
    case kPngRgba:
      if (h.bitDepth == 8) return swapRgba(row, width, out);
      return expandWithAlpha(info, row, width, out);
    case kPngRgb:
      if (plain8) return swapRgb(row, width, out);
      return expandRgb(info, row, width, out, outBytes);
    case kPngPalette:
      return expandPalette(info, row, width, out, outBytes);
    case kPngGreyAlpha:
      return expandWithAlpha(info, row, width, out);
    default:
      return expandGrey(info, row, width, out, outBytes);
  }
}

}  // namespace pendrelo
