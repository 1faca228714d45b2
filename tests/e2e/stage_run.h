// Screenshots of stage runs: reading them back and finding where a picture of one colour lies.
#pragma once
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface.h"

namespace pendrelo::testing {

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool read(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
  }
  // The bounding box of the pixels of colour (r, g, b); empty (all zero) when there are none.
  Rect boxOf(uint8_t r, uint8_t g, uint8_t b) const {
    Rect box{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
        if (p[0] != r || p[1] != g || p[2] != b) continue;
        box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
      }
    return box.right == 0 ? Rect{} : box;
  }
};

// The part of a rectangle that lies on the 800 x 600 screen, all zero when nothing does.
inline Rect onScreen(Rect r) {
  r = Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, 800),
           std::min(r.bottom, 600)};
  return r.right <= r.left || r.bottom <= r.top ? Rect{} : r;
}

}  // namespace pendrelo::testing
