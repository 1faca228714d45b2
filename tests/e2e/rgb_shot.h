// A screenshot of a headless run read back as 800-pixel-wide R,G,B rows.
#pragma once
#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pendrelo::testing {

struct RgbShot {
  std::vector<uint8_t> rgb;
  std::array<int, 3> at(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * 800 + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Empty when the file is missing or not a PNG.
inline RgbShot rgbShotOf(const std::string& path) {
  RgbShot s;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return s;
  image.format = PNG_FORMAT_RGB;
  s.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, s.rgb.data(), 0, nullptr)) s.rgb.clear();
  return s;
}

}  // namespace pendrelo::testing
