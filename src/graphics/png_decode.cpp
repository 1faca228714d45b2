#include "graphics/png_decode.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>

#include "graphics/png_chunks.h"
#include "graphics/png_rows.h"
#include "graphics/pool.h"

namespace pendrelo {
namespace {

// Work blocks above this size are given back after the decode instead of kept for the next.
constexpr size_t kKeptWorkBytes = size_t{16} << 20;
// Deflate cannot expand more than this much per compressed byte, so a stream claiming more
// picture data than its size allows is refused before anything is allocated for it.
constexpr size_t kMaxDeflateRatio = 1032;

struct Pass {
  uint32_t x0, y0, dx, dy;
};
constexpr Pass kWholePicture[1] = {{0, 0, 1, 1}};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

uint32_t passExtent(uint32_t size, uint32_t start, uint32_t step) {
  return size > start ? (size - start + step - 1) / step : 0;
}

// The passes of a picture (one, or the seven interlaced ones) and their sizes.
struct Layout {
  const Pass* passes;
  int passCount;
  size_t inflatedBytes = 0;  // every row of every pass with its filter byte
  size_t widestRow = 0;

  explicit Layout(const PngHeader& h)
      : passes(h.interlaced ? kAdam7 : kWholePicture), passCount(h.interlaced ? 7 : 1) {
    for (int p = 0; p < passCount; ++p) {
      uint32_t w = passExtent(h.width, passes[p].x0, passes[p].dx);
      uint32_t rows = passExtent(h.height, passes[p].y0, passes[p].dy);
      if (w == 0 || rows == 0) continue;
      size_t bytes = pngRowBytes(h, w);
      if (bytes > widestRow) widestRow = bytes;
      inflatedBytes += rows * (bytes + 1);
    }
  }
};

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
using Decompressor = std::unique_ptr<libdeflate_decompressor, DecompressorFree>;

// Inflates the zlib stream into exactly `expected` bytes. Like libpng, the checksum after
// the picture data is not checked; a stream that is short or runs on past the picture fails.
bool inflatePictureData(libdeflate_decompressor* d, const uint8_t* in, size_t size, uint8_t* out,
                        size_t expected) {
  if (size < 2) return false;
  uint8_t cmf = in[0], flg = in[1];
  bool header = (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
  if (!header || (flg & 0x20) != 0) return false;  // no preset dictionaries in PNG
  size_t used = 0, produced = 0;
  libdeflate_result r =
      libdeflate_deflate_decompress_ex(d, in + 2, size - 2, out, expected, &used, &produced);
  return r == LIBDEFLATE_SUCCESS && produced == expected;
}

// Unfilters each row of each pass in place and writes it as B,G,R(,A) into the surface's
// lines from the top; interlaced passes go through `scratch` and are spread to their columns.
bool writePasses(const PngInfo& info, const Layout& layout, uint8_t* zeros, uint8_t* rows,
                 uint8_t* scratch, const Surface& dest) {
  const PngHeader& h = info.header;
  int stride = pngFilterStride(h);
  int ob = dest.bytesPerPixel;
  for (int p = 0; p < layout.passCount; ++p) {
    const Pass& pass = layout.passes[p];
    uint32_t w = passExtent(h.width, pass.x0, pass.dx);
    uint32_t count = passExtent(h.height, pass.y0, pass.dy);
    if (w == 0 || count == 0) continue;
    size_t bytes = pngRowBytes(h, w);
    const uint8_t* prior = zeros;
    for (uint32_t i = 0; i < count; ++i, rows += bytes + 1) {
      if (!unfilterPngRow(rows[0], rows + 1, prior, bytes, stride)) return false;
      prior = rows + 1;
      uint8_t* line = lineOf(dest, static_cast<int32_t>(pass.y0 + i * pass.dy));
      if (pass.dx == 1) {
        expandPngRow(info, rows + 1, w, line, ob);
        continue;
      }
      expandPngRow(info, rows + 1, w, scratch, ob);
      for (uint32_t x = 0; x < w; ++x)
        std::memcpy(line + size_t{pass.x0 + x * pass.dx} * ob, scratch + size_t{x} * ob, ob);
    }
  }
  return true;
}

// Inflates the picture data into g.pngRows (after a row of zeros, the first rows' prior) and
// fills `dest`.
PngStatus decodeRows(GraphicsState& g, const PngInfo& info, size_t compressedSize, Surface& dest) {
  const PngHeader& h = info.header;
  Layout layout(h);
  if (layout.inflatedBytes / kMaxDeflateRatio > compressedSize) return PngStatus::BadStream;
  size_t scratchBytes = size_t{h.width} * 4;
  size_t zeroBytes = layout.widestRow;
  if (!g.pngRows.reserve(zeroBytes + scratchBytes + layout.inflatedBytes))
    return PngStatus::NoSurface;
  uint8_t* zeros = g.pngRows.data();
  uint8_t* scratch = zeros + zeroBytes;
  uint8_t* rows = scratch + scratchBytes;
  std::memset(zeros, 0, zeroBytes);
  Decompressor d(libdeflate_alloc_decompressor());
  if (!d) return PngStatus::NoDecoder;
  if (!inflatePictureData(d.get(), g.pngCompressed.data(), compressedSize, rows,
                          layout.inflatedBytes))
    return PngStatus::BadStream;
  if (!poolAllocate(g, dest, static_cast<int32_t>(h.width), static_cast<int32_t>(h.height),
                    pngOutputBytesPerPixel(info)))
    return PngStatus::NoSurface;
  return writePasses(info, layout, zeros, rows, scratch, dest) ? PngStatus::Ok
                                                               : PngStatus::BadStream;
}

void trimWork(GraphicsState& g) {
  if (g.pngRows.capacity > kKeptWorkBytes) g.pngRows.release();
  if (g.pngCompressed.capacity > kKeptWorkBytes) g.pngCompressed.release();
}

}  // namespace

PngStatus decodePng(GraphicsState& g, const uint8_t* data, size_t size, Surface& dest) {
  releaseSurface(g, dest);
  dest = Surface{};
  PngInfo info;
  size_t compressedSize = 0;
  PngStatus status = readPngChunks(data, size, info, g.pngCompressed, compressedSize);
  if (status == PngStatus::Ok) status = decodeRows(g, info, compressedSize, dest);
  if (status != PngStatus::Ok) releaseSurface(g, dest);
  trimWork(g);
  return status;
}

void releasePictureWork(GraphicsState& g) {
  g.pngRows.release();
  g.pngCompressed.release();
}

}  // namespace pendrelo
