// PNG streams for the picture decoder's tests, written by libpng from packed rows.
#pragma once
#include <png.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace pendrelo::testing {

using Bytes = std::vector<uint8_t>;

struct PngSpec {
  int width, height, colourType, bitDepth;
  bool interlaced = false;
  Bytes rows;                                  // packed PNG rows, top-down
  std::vector<png_color> palette = {};         // for colour type 3
  Bytes paletteAlpha = {};                     // tRNS for colour type 3
  std::optional<png_color_16> colourKey = {};  // tRNS for grey and truecolour
  double gamma = 0;                            // a gAMA chunk when not 0
  int filters = 0;                             // PNG_FILTER_* to choose from; 0: libpng's default
};

inline void appendPngBytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

inline Bytes writePng(const PngSpec& spec) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, appendPngBytes, nullptr);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (spec.filters != 0) png_set_filter(png, 0, spec.filters);
  png_set_check_for_invalid_index(png, 0);  // pictures may use indices past their palette
  if (!spec.palette.empty())
    png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  if (!spec.paletteAlpha.empty())
    png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()),
                 nullptr);
  if (spec.colourKey) {
    png_color_16 key = *spec.colourKey;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  if (spec.gamma != 0) png_set_gAMA(png, info, spec.gamma);
  png_write_info(png, info);
  size_t rowBytes = spec.rows.size() / spec.height;
  std::vector<png_bytep> rows;
  for (int y = 0; y < spec.height; ++y)
    rows.push_back(const_cast<png_bytep>(spec.rows.data() + y * rowBytes));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace pendrelo::testing
