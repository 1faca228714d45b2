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
// What glyph pictures depend on: the FreeType version and, for the Gothic and Mincho faces, the
// font file's name, size and CRC-32, one line each. Golden pictures are kept with it.
std::string rasterizerFingerprint();

}  // namespace pendrelo::host
