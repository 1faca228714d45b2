/*
 * Decodes UTF-8 and measures and draws text with one FreeType face set to a fixed pixel size, kept
 * in Handles so no FreeType type shows in the class. open takes the face from the shared
 * FontLibrary and sets the size. The constructor reads ascent and line height from that size's
 * metrics, and each advance, textWidth or draw call loads its glyphs from the face again.
 */
#include "host/sdl/box_font.h"

#include "host/font_library.h"

namespace pendrelo::host::sdl {
namespace {

// Decodes the sequence at text[i] into ch; returns the bytes it took.
size_t decodeOne(std::string_view text, size_t i, char32_t& ch) {
  const auto b = static_cast<uint8_t>(text[i]);
  // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three, 11110xxx
  // four. Any other lead byte, such as a stray continuation byte, is broken.
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  // A sequence that runs past the end of the text is broken as well. Only its lead byte is
  // consumed, so decoding resumes at the next byte.
  if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
    ch = 0xFFFD;
    return 1;
  }
  // Keeps the payload bits of the lead byte: 0x3F >> 1 = 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  char32_t value = extra == 0 ? b : (b & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<uint8_t>(text[i + k]);
    if ((c & 0xC0) != 0x80) {
      ch = 0xFFFD;
      return 1;
    }
    // For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    value = (value << 6) | (c & 0x3F);
  }
  ch = value;
  return static_cast<size_t>(extra) + 1;
}

}  // namespace

struct BoxFont::Handles {
  std::unique_ptr<FontFace> face;
};

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    char32_t ch = 0;
    i += decodeOne(text, i, ch);
    out.push_back(ch);
  }
  return out;
}

BoxFont::BoxFont(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {
  const FT_Size_Metrics& metrics = handles_->face->get()->size->metrics;
  ascent_ = static_cast<int>(metrics.ascender >> 6);
  // FreeType metrics are 26.6 fixed point, so >> 6 drops the fraction. The descender is negative,
  // so subtracting it adds the depth below the baseline.
  lineHeight_ = static_cast<int>((metrics.ascender - metrics.descender) >> 6);
}

BoxFont::~BoxFont() = default;

std::unique_ptr<BoxFont> BoxFont::open(const FontFile& file, int pixelSize) {
  std::shared_ptr<FontLibrary> library = FontLibrary::shared();
  if (!library) return nullptr;
  auto handles = std::make_unique<Handles>();
  handles->face = library->open(file);
  if (!handles->face) return nullptr;
  if (FT_Set_Pixel_Sizes(handles->face->get(), 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    return nullptr;
  }
  return std::unique_ptr<BoxFont>(new BoxFont(std::move(handles)));
}

int BoxFont::advance(char32_t ch) {
  FT_Face face = handles_->face->get();
  // A glyph that fails to load measures 0 wide.
  if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) != 0) return 0;
  return static_cast<int>(face->glyph->advance.x >> 6);
}

int BoxFont::textWidth(std::u32string_view text) {
  int width = 0;
  for (char32_t ch : text) width += advance(ch);
  return width;
}

void BoxFont::draw(Canvas& canvas, int x, int y, std::u32string_view text, uint32_t colour) {
  FT_Face face = handles_->face->get();
  for (char32_t ch : text) {
    // A glyph that fails to render neither draws nor moves x. Bitmaps that are not grey still
    // advance but draw nothing.
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
          // bitmap_top counts upward from the baseline, so the glyph's top row lands at y -
          // bitmap_top.
          blendPixel(canvas, x + glyph->bitmap_left + static_cast<int>(col),
                     y - glyph->bitmap_top + static_cast<int>(row), colour, src[col]);
        }
      }
    }
    x += static_cast<int>(glyph->advance.x >> 6);
  }
}

}  // namespace pendrelo::host::sdl
