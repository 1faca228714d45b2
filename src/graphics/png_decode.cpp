#include "graphics/png_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "graphics/pool.h"

namespace pendrelo {
namespace {

// Everything the decode needs that must outlive a libpng error jump lives here, in plain C
// types, so that nothing with a destructor is skipped by longjmp.
struct PngJob {
  const uint8_t* data;
  size_t size;
  size_t offset;
  GraphicsState* state;
  Surface* dest;
  PngStatus status;
};

void readFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (length > job->size - job->offset) png_error(png, "stream cut short");
  std::memcpy(out, job->data + job->offset, length);
  job->offset += length;
}

[[noreturn]] void onError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

// Widens every stream kind to 8-bit B,G,R(,A).
void requestTruecolour(png_structp png, png_infop info) {
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

bool prepareRows(GraphicsState& g, const Surface& s) {
  try {
    if (g.pngRowTable.size() < static_cast<size_t>(s.height)) g.pngRowTable.resize(s.height);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t i = 0; i < s.height; ++i) g.pngRowTable[i] = lineOf(s, i);
  return true;
}

// Runs libpng under its error jump. Only PngJob (plain data) and libpng's own structures are
// touched here.
void runDecode(png_structp png, png_infop info, PngJob* job) {
  if (setjmp(png_jmpbuf(png))) {
    job->status = PngStatus::BadStream;
    return;
  }
  png_set_read_fn(png, job, readFromMemory);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > kMaxPictureDimension || height > kMaxPictureDimension) {
    job->status = PngStatus::TooLarge;
    return;
  }
  requestTruecolour(png, info);
  int channels = png_get_channels(png, info);
  if (channels != 3 && channels != 4) png_error(png, "unexpected channel count");
  if (!poolAllocate(*job->state, *job->dest, static_cast<int32_t>(width),
                    static_cast<int32_t>(height), channels) ||
      !prepareRows(*job->state, *job->dest)) {
    job->status = PngStatus::NoSurface;
    return;
  }
  png_read_image(png, job->state->pngRowTable.data());
  png_read_end(png, nullptr);
  job->status = PngStatus::Ok;
}

// The header chunk comes first in every PNG, so a picture too large to take is refused here,
// before libpng reads on.
bool headerTooLarge(const uint8_t* data, size_t size) {
  if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  auto be32 = [&](size_t at) {
    return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 |
           data[at + 3];
  };
  return be32(16) > kMaxPictureDimension || be32(20) > kMaxPictureDimension;
}

}  // namespace

PngStatus decodePng(GraphicsState& g, const uint8_t* data, size_t size, Surface& dest) {
  releaseSurface(g, dest);
  dest = Surface{};
  if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) return PngStatus::BadStream;
  if (headerTooLarge(data, size)) return PngStatus::TooLarge;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return PngStatus::NoDecoder;
  }
  PngJob job{data, size, 0, &g, &dest, PngStatus::BadStream};
  runDecode(png, info, &job);
  png_destroy_read_struct(&png, &info, nullptr);
  if (job.status != PngStatus::Ok) releaseSurface(g, dest);
  return job.status;
}

}  // namespace pendrelo
