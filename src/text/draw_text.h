// Drawing runs of text: fixed-pitch placement of glyphs with a drop shadow, the shadow colour,
// and the entry points the message windows, choices, buttons and boxes use.
#pragma once
#include <cstdint>
#include <string_view>

#include "graphics/surface.h"
#include "text/text_state.h"

namespace pendrelo {

// The empty union of touched rectangles.
constexpr Rect kEmptyTextRect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
inline bool rectEmpty(const Rect& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

// Keeps the hue of a 0x00BBGGRR colour and scales its luminance.
uint32_t shadeColour(uint32_t colour, double factor);

// Draws text (already expanded) with its cells' top-left at origin, advancing `advance` per
// two-byte character and half of it per one-byte character. Colours are 0x00BBGGRR.
Rect drawTextRun(Engine& e, const Surface& target, std::string_view text, const TextFont& font,
                 Point origin, int32_t advance, uint32_t colour, uint32_t shadowColour);

Rect drawMessageText(Engine& e, const Surface& target, std::string_view text, Point origin,
                     uint32_t colour, bool updateNow, bool mark = true);
Rect drawRubyText(Engine& e, const Surface& target, std::string_view text, Point origin,
                  uint32_t colour, bool updateNow);
Rect drawButtonLabel(Engine& e, const Surface& target, std::string_view text, Point origin,
                     uint32_t colour, uint32_t shadow, int updateFlag);
Rect drawChoiceText(Engine& e, const Surface& target, std::string_view text, Point origin,
                    uint32_t colour);
Rect drawDialogText(Engine& e, const Surface& target, std::string_view text, Point origin,
                    uint32_t colour);
Rect drawPlainText(Engine& e, const Surface& target, std::string_view text, Point origin,
                   uint32_t colour, uint32_t shadow);

}  // namespace pendrelo
