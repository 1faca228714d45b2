// A small RGBA painting surface for the demo's generated pictures: gradients, soft shapes,
// text through FreeType, and PNG output.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Colour {
  float r = 0, g = 0, b = 0, a = 1;
};
Colour rgb(int r, int g, int b, float a = 1);
Colour mix(const Colour& x, const Colour& y, float t);

struct Canvas {
  int w = 0, h = 0;
  std::vector<Colour> px;
  Canvas(int width, int height, Colour fill = {0, 0, 0, 0});
  Colour& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
  // Source-over blend of c with its alpha times `cover`.
  void blend(int x, int y, const Colour& c, float cover = 1);
};

void verticalGradient(Canvas& c, int y0, int y1, const Colour& top, const Colour& bottom);
// A rounded rectangle with anti-aliased edges; `soft` widens the edge into a blur (shadows).
void roundRect(Canvas& c, float x0, float y0, float x1, float y1, float radius,
               const Colour& colour, float soft = 1);
void roundRectGradient(Canvas& c, float x0, float y0, float x1, float y1, float radius,
                       const Colour& top, const Colour& bottom);
void disc(Canvas& c, float cx, float cy, float radius, const Colour& colour, float soft = 1);
// A radial glow that fades to nothing at `radius`.
void glow(Canvas& c, float cx, float cy, float radius, const Colour& colour);
void rect(Canvas& c, int x0, int y0, int x1, int y1, const Colour& colour);
// Deterministic little stars.
void stars(Canvas& c, int count, int maxY, unsigned seed);

// Text in a TrueType face; returns the advance in pixels. Measures only when c is null.
int drawText(Canvas* c, const std::string& fontPath, int size, const std::string& utf8, int x,
             int baseline, const Colour& colour);
// Text with a soft dark shadow, centred on cx.
void centredText(Canvas& c, const std::string& fontPath, int size, const std::string& utf8, int cx,
                 int baseline, const Colour& colour, const Colour& shadow);

bool writePng(const Canvas& c, const std::string& path);

}  // namespace demo
