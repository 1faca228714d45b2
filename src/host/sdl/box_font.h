// The font of the host's own dialogs: the face host/font_lookup.h finds for them, drawn with
// FreeType's grey anti-aliasing straight onto a Canvas. Dialog texts are short and rare, so
// glyphs are rendered on every draw and never cached.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "host/font_lookup.h"
#include "host/sdl/canvas.h"

namespace pendrelo::host::sdl {

// UTF-8 to code points; a broken sequence becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

class BoxFont {
 public:
  // Null when FreeType cannot open the file at that pixel size.
  static std::unique_ptr<BoxFont> open(const FontFile& file, int pixelSize);
  ~BoxFont();
  BoxFont(const BoxFont&) = delete;
  BoxFont& operator=(const BoxFont&) = delete;

  int ascent() const { return ascent_; }
  int lineHeight() const { return lineHeight_; }
  int advance(char32_t ch);
  int textWidth(std::u32string_view text);
  // Draws text with its baseline at y, starting at x.
  void draw(Canvas& canvas, int x, int y, std::u32string_view text, uint32_t colour);

 private:
  struct Handles;
  explicit BoxFont(std::unique_ptr<Handles> handles);
  std::unique_ptr<Handles> handles_;
  int ascent_ = 0;
  int lineHeight_ = 0;
};

}  // namespace pendrelo::host::sdl
