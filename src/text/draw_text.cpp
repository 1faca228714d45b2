/*
 * Lays out and paints runs of Shift-JIS text at a fixed pitch, each glyph painted twice: first a
 * shadow one pixel down and right, then the ink. drawTextRun does the work, takes each glyph from
 * rasterizeGlyph and returns the union of the painted rectangles. The wrappers choose the font,
 * pitch and shadow colour for messages, ruby, buttons, choices, dialogs and plain text. Message
 * and ruby text then present the touched area through the current window's place, and button
 * labels present it as it is; the other wrappers leave presenting to the caller.
 */
#include "text/draw_text.h"

#include <algorithm>

#include "base/sjis.h"
#include "core/engine.h"
#include "graphics/compose.h"
#include "graphics/primitives.h"
#include "text/glyph.h"

namespace pendrelo {

namespace {

constexpr int32_t kIdeographicSpace = 0x8140;

// Turns a 0x00BBGGRR colour into the surfaces' pixel format with full opacity.
uint32_t toPixelColour(uint32_t gdi) {
  return gdiToArgb(gdi, 255);
}

// Grows r to cover add; starting from kEmptyTextRect, the first add becomes r itself.
void unite(Rect& r, const Rect& add) {
  r.left = std::min(r.left, add.left);
  r.top = std::min(r.top, add.top);
  r.right = std::max(r.right, add.right);
  r.bottom = std::max(r.bottom, add.bottom);
}

// Moves the rectangle by the current window's place and presents it (window 15 is drawn by
// the log view itself).
void markRect(Engine& e, Rect r, bool updateNow) {
  TextState& t = e.st.text;
  if (t.current_window == kLogWindow || rectEmpty(r)) return;
  // The rectangle is relative to the window's text layer, so the window's position turns it into
  // screen coordinates.
  Point at = t.windows[static_cast<size_t>(t.current_window)].pos;
  presentRect(e, r.left + at.x, r.top + at.y, r.right - r.left, r.bottom - r.top, updateNow);
}

}  // namespace

// Evaluated in extended precision with double constants, as the x87 unit does: in plain
// double arithmetic white at 0.2 would truncate to 50 instead of 51.
uint32_t shadeColour(uint32_t colour, double factor) {
  // Example with red 0x000000FF at factor 0.2: y is 15.249, cr 127.5 and cb about -43.03, so red
  // becomes 194 while green and blue fall below zero and clamp to 0, giving 0x000000C2. The cast
  // truncates toward zero before the clamp.
  long double r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  long double y = (0.299 * r + 0.587 * g + 0.114 * b) * static_cast<long double>(factor);
  long double cb = 0.5 * b - 0.33126 * g - 0.16874 * r;
  long double cr = 0.5 * r - 0.41869 * g - 0.08131 * b;
  auto channel = [](long double v) {
    return static_cast<uint32_t>(std::clamp(static_cast<int>(v), 0, 255));
  };
  uint32_t r2 = channel(y + 1.402 * cr);
  uint32_t g2 = channel(y - 0.34414 * cb - 0.71414 * cr);
  uint32_t b2 = channel(y + 1.772 * cb);
  return (b2 << 16) | (g2 << 8) | r2;
}

Rect drawTextRun(Engine& e, const Surface& target, std::string_view text, const TextFont& font,
                 Point origin, int32_t advance, uint32_t colour, uint32_t shadowColour) {
  // Stays kEmptyTextRect when nothing is painted (no face, only spaces, no glyphs), and rectEmpty
  // reports that as empty.
  Rect bounds = kEmptyTextRect;
  if (font.face < 0) return bounds;
  TextState& t = e.st.text;
  // With anti-aliasing the font height is five times the size while the glyph images are already
  // scaled back, so the host's ascent must be divided by this.
  int scale = antiAliasScale(t);
  uint32_t ink = toPixelColour(colour), shade = toPixelColour(shadowColour);
  int32_t x = origin.x;
  for (size_t i = 0; i < text.size();) {
    size_t n = sjis::charLength(text, i);
    int32_t code = static_cast<uint8_t>(text[i]);
    if (n == 2) code = code * 256 + static_cast<uint8_t>(text[i + 1]);
    GlyphMetrics m;
    int32_t ascent = 0;
    // Spaces and glyphs that fail or come out empty paint nothing but still advance the pen.
    if (code != ' ' && code != kIdeographicSpace && rasterizeGlyph(e, code, font, m, ascent) &&
        !t.currentGlyph.pixels.empty()) {
      Point at{x + m.originX, origin.y + ascent / scale - m.originY};
      Surface glyph = t.currentGlyph.surface();
      paintMask(target, Point{at.x + 1, at.y + 1}, glyph, shade, wholeRect(glyph), kModeBlend);
      paintMask(target, at, glyph, ink, wholeRect(glyph), kModeBlend);
      // One pixel more to the right and bottom covers the shadow.
      unite(bounds, Rect{at.x, at.y, at.x + glyph.width + 1, at.y + glyph.height + 1});
    }
    // Example with advance 24: a one-byte "A" moves the pen 12 pixels, a two-byte character 24.
    x += n == 2 ? advance : advance / 2;
    i += n;
  }
  return bounds;
}

Rect drawMessageText(Engine& e, const Surface& target, std::string_view text, Point origin,
                     uint32_t colour, bool updateNow, bool mark) {
  TextState& t = e.st.text;
  // The shadow is the text colour at a fifth of its luminance.
  Rect r = drawTextRun(e, target, text, t.main_text_font, origin, t.text_size, colour,
                       shadeColour(colour, 0.2));
  // With mark false nothing is presented, and the caller presents the returned rectangle itself.
  if (mark) markRect(e, r, updateNow);
  return r;
}

Rect drawRubyText(Engine& e, const Surface& target, std::string_view text, Point origin,
                  uint32_t colour, bool updateNow) {
  TextState& t = e.st.text;
  // Ruby advances half the message pitch, and its shadow keeps 0.3 of the luminance.
  Rect r = drawTextRun(e, target, text, t.ruby_text_font, origin, t.text_size / 2, colour,
                       shadeColour(colour, 0.3));
  markRect(e, r, updateNow);
  return r;
}

Rect drawButtonLabel(Engine& e, const Surface& target, std::string_view text, Point origin,
                     uint32_t colour, uint32_t shadow, int updateFlag) {
  // Face 0, weight 400 and size 24 whatever the window class is; the height is scaled when
  // anti-aliasing is on.
  TextFont font = createTextFont(e.st.text, 0, 400, 24);
  Rect r = drawTextRun(e, target, text, font, origin, 24, colour, shadow);
  // The rectangle is presented as it is, with no window offset added.
  if (updateFlag != 0 && !rectEmpty(r))
    presentRect(e, r.left, r.top, r.right - r.left, r.bottom - r.top, true);
  return r;
}

Rect drawChoiceText(Engine& e, const Surface& target, std::string_view text, Point origin,
                    uint32_t colour) {
  // Uses the main font but a fixed 24-pixel pitch; nothing is presented.
  return drawTextRun(e, target, text, e.st.text.main_text_font, origin, 24, colour,
                     shadeColour(colour, 0.3));
}

Rect drawDialogText(Engine& e, const Surface& target, std::string_view text, Point origin,
                    uint32_t colour) {
  // Face 1 at the fixed size 24, built anew on each call.
  TextFont font = createTextFont(e.st.text, 1, 400, 24);
  return drawTextRun(e, target, text, font, origin, 24, colour, shadeColour(colour, 0.3));
}

Rect drawPlainText(Engine& e, const Surface& target, std::string_view text, Point origin,
                   uint32_t colour, uint32_t shadow) {
  TextState& t = e.st.text;
  // The caller chooses the shadow colour; nothing is presented.
  return drawTextRun(e, target, text, t.main_text_font, origin, t.text_size, colour, shadow);
}

}  // namespace pendrelo
