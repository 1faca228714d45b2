/*
 * Encodes B,G,R pixels as an 8-bit RGB PNG with libpng. The file is written first to path plus
 * ".tmp" and then renamed over path, so path never holds a half-written picture. On any failure
 * the temporary file is removed and false is returned.
 */
#include "host/png_write.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace pendrelo::host {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; nothing with a destructor is created inside this function.
bool encode(FILE* file, const uint8_t* pixels, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // When libpng later reports an error, control comes back here with setjmp non-zero, and both
  // structures are freed before returning false.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Makes libpng swap the first and third byte of each pixel, so the B,G,R rows are written as
  // they are, without a converted copy.
  png_set_bgr(png);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<uint8_t*>(pixels + static_cast<size_t>(y) * width * 3));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePngBgr(const std::string& path, const std::vector<uint8_t>& pixels, int width,
                 int height) {
  if (pixels.size() < static_cast<size_t>(width) * height * 3) return false;
  std::string temp = path + ".tmp";
  bool ok;
  {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(temp.c_str(), "wb"));
    if (!file) return false;
    // A failed fflush also counts as failure, and the file is closed at the end of the block,
    // before the rename.
    ok = encode(file.get(), pixels.data(), width, height) && std::fflush(file.get()) == 0;
  }
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace pendrelo::host
