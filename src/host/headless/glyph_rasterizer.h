// The glyph rasteriser both hosts share: FreeType's monochrome rendering of faces found through
// fontconfig. The engine's two face names map to IPA Gothic and IPA Mincho; a face given as a
// path (starting with '/') is opened as that font file.
#pragma once
#include <memory>

#include "host/host.h"

namespace pendrelo::host {

class GlyphRasterizer {
 public:
  GlyphRasterizer();
  ~GlyphRasterizer();
  GlyphRasterizer(const GlyphRasterizer&) = delete;
  GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

  bool rasterize(const GlyphRequest& request, GlyphBitmap& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The font file that a face name maps to ("" when fontconfig finds none).
std::string fontFileForFace(std::string_view face);

}  // namespace pendrelo::host
