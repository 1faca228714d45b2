/*
 * Paints into a grid of floating-point RGBA pixels, and every shape ends in Canvas::blend, a
 * per-pixel source-over blend weighted by a coverage value. Rounded shapes get that coverage from
 * a signed distance to the rounded rectangle, softened over `soft` pixels. Text is drawn through
 * FreeType: one library lives for the whole program, while the face is opened and closed on every
 * call. writePng rounds each channel to 8 bits and leaves out the alpha channel when every pixel
 * is opaque.
 */
#include "canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace demo {

// Colour channels are divided by 255; alpha is already a fraction and is passed through unchanged.
Colour rgb(int r, int g, int b, float a) {
  return {r / 255.f, g / 255.f, b / 255.f, a};
}

// Linear interpolation of all four channels, alpha included; `t` is not clamped, so values outside
// 0 to 1 extrapolate.
Colour mix(const Colour& x, const Colour& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}

// Row-major pixels, index y * w + x, all set to `fill`; width * height is computed in int before
// the cast.
Canvas::Canvas(int width, int height, Colour fill)
    : w(width), h(height), px(static_cast<size_t>(width * height), fill) {}

// Colours are not premultiplied, so each channel is weighted by its alpha and then divided by
// outA. Example: a = 0.5 over an opaque pixel gives outA = 1 and the mean of the two colours. outA
// is positive because a > 0 past the early return. Pixels outside the canvas are dropped, so
// callers pass unclipped bounds.
void Canvas::blend(int x, int y, const Colour& c, float cover) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  float a = std::clamp(c.a * cover, 0.f, 1.f);
  if (a <= 0) return;
  Colour& d = at(x, y);
  float outA = a + d.a * (1 - a);
  auto channel = [&](float s, float t) { return (s * a + t * d.a * (1 - a)) / outA; };
  d = {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), outA};
}

void verticalGradient(Canvas& c, int y0, int y1, const Colour& top, const Colour& bottom) {
  for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y) {
    // t runs from 0 at y0 towards 1 just before y1; when y0 equals y1 the loop is empty, so
    // nothing is divided by zero.
    Colour k = mix(top, bottom, static_cast<float>(y - y0) / static_cast<float>(y1 - y0));
    for (int x = 0; x < c.w; ++x) c.blend(x, y, k);
  }
}

namespace {

// Signed distance from a point to a rounded rectangle (negative inside).
float roundRectDistance(float x, float y, float x0, float y0, float x1, float y1, float r) {
  // hx, hy are the half sizes of the inner rectangle left after taking off the radius; qx, qy are
  // how far the point lies beyond it. Example: a box from 0 to 10 with r = 2, at (5, 5): qx = qy =
  // -3, so the result is -3 - 2 = -5.
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
  float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
  return outside + std::min(std::max(qx, qy), 0.f) - r;
}

float coverage(float distance, float soft) {
  // On the edge, distance 0 gives 0.5; with soft = 1, coverage ramps from 1 at -0.5 to 0 at +0.5,
  // and a larger `soft` stretches that ramp.
  return std::clamp(0.5f - distance / soft, 0.f, 1.f);
}

}  // namespace

void roundRect(Canvas& c, float x0, float y0, float x1, float y1, float radius,
               const Colour& colour, float soft) {
  // The bounds grow by `soft` so the fading band outside the edge is painted too; pixels are
  // sampled at their centres (+0.5).
  for (int y = std::max(0, static_cast<int>(y0 - soft)); y < std::min(c.h, int(y1 + soft) + 1); ++y)
    for (int x = std::max(0, static_cast<int>(x0 - soft)); x < std::min(c.w, int(x1 + soft) + 1);
         ++x)
      c.blend(x, y, colour,
              coverage(roundRectDistance(x + .5f, y + .5f, x0, y0, x1, y1, radius), soft));
}

void roundRectGradient(Canvas& c, float x0, float y0, float x1, float y1, float radius,
                       const Colour& top, const Colour& bottom) {
  // The rows start at int(y0), which can lie above y0, so `t` may be slightly negative there and
  // mix extrapolates.
  for (int y = std::max(0, static_cast<int>(y0)); y < std::min(c.h, int(y1) + 1); ++y) {
    Colour k = mix(top, bottom, (y - y0) / (y1 - y0));
    for (int x = std::max(0, static_cast<int>(x0)); x < std::min(c.w, int(x1) + 1); ++x)
      c.blend(x, y, k, coverage(roundRectDistance(x + .5f, y + .5f, x0, y0, x1, y1, radius), 1));
  }
}

void disc(Canvas& c, float cx, float cy, float radius, const Colour& colour, float soft) {
  roundRect(c, cx - radius, cy - radius, cx + radius, cy + radius, radius, colour, soft);
}

void glow(Canvas& c, float cx, float cy, float radius, const Colour& colour) {
  for (int y = std::max(0, int(cy - radius)); y < std::min(c.h, int(cy + radius)); ++y)
    for (int x = std::max(0, int(cx - radius)); x < std::min(c.w, int(cx + radius)); ++x) {
      float d = std::hypot(x - cx, y - cy) / radius;
      // Falloff is (1 - d)²: full at the centre, a quarter at half the radius, zero at the rim.
      if (d < 1) c.blend(x, y, colour, (1 - d) * (1 - d));
    }
}

void rect(Canvas& c, int x0, int y0, int x1, int y1, const Colour& colour) {
  for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(c.w, x1); ++x) c.blend(x, y, colour);
}

void stars(Canvas& c, int count, int maxY, unsigned seed) {
  unsigned s = seed;
  // A linear congruential step; each call returns 16 bits taken from bits 8 to 23, so one seed
  // always gives the same stars. Brightness runs from 0.3 to 0.99, and one star in nine gets
  // radius 1.6.
  auto next = [&s] { return s = s * 1103515245u + 12345u, (s >> 8) & 0xFFFF; };
  for (int i = 0; i < count; ++i) {
    float x = static_cast<float>(next() % static_cast<unsigned>(c.w));
    float y = static_cast<float>(next() % static_cast<unsigned>(maxY));
    float bright = 0.3f + static_cast<float>(next() % 70) / 100.f;
    disc(c, x, y, next() % 9 == 0 ? 1.6f : 0.8f, rgb(255, 250, 230, bright));
  }
}

namespace {

// Decodes one UTF-8 sequence at s[i], advancing i.
char32_t nextCodePoint(const std::string& s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // The lead byte keeps 7 − extra bits (0x1F, 0x0F or 0x07 after the mask). Example: E3 81 82
  // gives 0x3 → 0xC1 → 0x3042. A sequence cut off at the end of the string stops early;
  // continuation bytes are not checked.
  char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
  for (int k = 0; k < extra && i < s.size(); ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

struct FreeType {
  FT_Library lib = nullptr;
  FreeType() { FT_Init_FreeType(&lib); }
  ~FreeType() { FT_Done_FreeType(lib); }
};

}  // namespace

int drawText(Canvas* c, const std::string& fontPath, int size, const std::string& utf8, int x,
             int baseline, const Colour& colour) {
  // Static, so the library is created on the first call and released at program exit.
  static FreeType ft;
  FT_Face face = nullptr;
  // A font that cannot be opened yields width 0 and a message; nothing is drawn.
  if (FT_New_Face(ft.lib, fontPath.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "make_pictures: cannot read the font %s\n", fontPath.c_str());
    return 0;
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  int penX = x;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = nextCodePoint(utf8, i);
    // A character that cannot be loaded is skipped without moving the pen.
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
    FT_GlyphSlot g = face->glyph;
    if (c != nullptr)
      for (unsigned row = 0; row < g->bitmap.rows; ++row)
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          // `pitch` is the bitmap's row stride in bytes, and each byte is read as coverage from 0
          // to 255.
          float cover =
              g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col] / 255.f;
          c->blend(penX + g->bitmap_left + static_cast<int>(col),
                   baseline - g->bitmap_top + static_cast<int>(row), colour, cover);
        }
    // The advance is in 26.6 fixed point; shifting by 6 drops the fraction. No kerning is applied.
    penX += static_cast<int>(g->advance.x >> 6);
  }
  FT_Done_Face(face);
  return penX - x;
}

void centredText(Canvas& c, const std::string& fontPath, int size, const std::string& utf8, int cx,
                 int baseline, const Colour& colour, const Colour& shadow) {
  // First pass only measures (null canvas). Then 6 x 6 = 36 copies at offsets -2 to 3, each at
  // 0.12 of the shadow's alpha, build a soft shadow weighted down and to the right.
  int width = drawText(nullptr, fontPath, size, utf8, 0, 0, colour);
  int x = cx - width / 2;
  for (int dy = -2; dy <= 3; ++dy)
    for (int dx = -2; dx <= 3; ++dx) {
      Colour s = shadow;
      s.a *= 0.12f;
      drawText(&c, fontPath, size, utf8, x + dx, baseline + dy, s);
    }
  drawText(&c, fontPath, size, utf8, x, baseline, colour);
}

bool writePng(const Canvas& c, const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here; the structs are freed, `false` is returned, and
  // unique_ptr still closes the file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  // Opaque pictures are written without alpha, as backgrounds usually are.
  bool opaque = std::all_of(c.px.begin(), c.px.end(), [](const Colour& p) { return p.a > 0.999f; });
  png_set_IHDR(png, info, static_cast<png_uint_32>(c.w), static_cast<png_uint_32>(c.h), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Room for 4 bytes per pixel. When opaque, each pixel's RGB is moved down to x * 3; memmove
  // handles the overlap (at x = 1 the bytes 4–6 go to 3–5), and working left to right never
  // overwrites bytes not yet moved.
  std::vector<png_byte> row(static_cast<size_t>(c.w) * 4);
  auto byte = [](float v) {
    // Clamped, then rounded: 0.5 gives 128.
    return static_cast<png_byte>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
  };
  for (int y = 0; y < c.h; ++y) {
    for (int x = 0; x < c.w; ++x) {
      const Colour& p = c.px[static_cast<size_t>(y * c.w + x)];
      png_byte* o = &row[static_cast<size_t>(x) * 4];
      o[0] = byte(p.r), o[1] = byte(p.g), o[2] = byte(p.b), o[3] = byte(p.a);
      if (opaque) std::memmove(&row[static_cast<size_t>(x) * 3], o, 3);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace demo
