// The glyph rasteriser both hosts share: FreeType's monochrome rendering of the faces that
// host/font_lookup.h finds for the engine's face names (IPA Gothic and IPA Mincho, or a font
// file given as a path).
#pragma once
#include <memory>
#include <string>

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

// What glyph pictures depend on: the FreeType version and, for the Gothic and Mincho faces, the
// font file's name, size and CRC-32, one line each. Golden pictures are kept with it.
std::string rasterizerFingerprint();

}  // namespace pendrelo::host
