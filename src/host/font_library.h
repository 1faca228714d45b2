// The FreeType library every face of the host is opened in: one per process, shared by the
// glyph rasteriser and the SDL host's boxes and menus. A face keeps the library alive, so
// whichever of them ends last closes it. Faces are opened and used on the main thread only.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

#include "host/font_lookup.h"

namespace pendrelo::host {

class FontLibrary;

// An open face; null face when the file could not be opened.
class FontFace {
 public:
  FontFace(std::shared_ptr<FontLibrary> library, FT_Face face);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  FT_Face get() const { return face_; }

 private:
  std::shared_ptr<FontLibrary> library_;  // outlives face_
  FT_Face face_;
};

class FontLibrary : public std::enable_shared_from_this<FontLibrary> {
 public:
  // The library in use, or a new one when none is; null when FreeType cannot start.
  static std::shared_ptr<FontLibrary> shared();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Null when the file or its face index cannot be opened.
  std::unique_ptr<FontFace> open(const FontFile& file);
  // "major.minor.patch"
  std::string version() const;

 private:
  explicit FontLibrary(FT_Library library) : library_(library) {}
  FT_Library library_;
};

}  // namespace pendrelo::host
