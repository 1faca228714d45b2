// The software pixel operations every picture, character, text and effect is drawn with. Each
// clips its rectangles, then runs one row at a time through a row routine chosen by the pixel
// sizes and the drawing mode. All return false when a surface is empty or nothing is left after
// clipping, true otherwise.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/graphics_state.h"

namespace pendrelo {

enum DrawMode : int {
  kModeCopy = 0,
  kModeBlend = 1,
  kModeBlendKeepAlpha = 2,
  kModeMultiply = 3,
  kModeMultiplyKeepAlpha = 4,  // and above
};

using SpanCodes = std::vector<uint8_t>;

// `spans` is the source's span index (findSpanIndex), used for 4-byte sources onto 3-byte
// destinations in the blending modes.
bool blit(const Surface& dest, Point destPoint, const Surface& source, Rect sourceRect, int mode,
          const SpanCodes* spans = nullptr);
bool blitClipped(const Surface& dest, Point destPoint, const Surface& source, Rect sourceRect,
                 int mode, const Rect& clip, const SpanCodes* spans = nullptr);
bool blitOpacity(const Surface& dest, Point destPoint, const Surface& source, Rect sourceRect,
                 int mode, int opacity, const SpanCodes* spans = nullptr);
bool blitOpacityClipped(const Surface& dest, Point destPoint, const Surface& source,
                        Rect sourceRect, int mode, int opacity, const Rect& clip,
                        const SpanCodes* spans = nullptr);
bool paintMask(const Surface& dest, Point destPoint, const Surface& mask, uint32_t colour,
               Rect maskRect, int mode);
bool fillRect(const Surface& dest, Rect rect, uint32_t colour, int mode);
bool invertRect(const Surface& dest, Rect rect);
bool greyRect(const Surface& dest, Rect rect);
bool clearRect(const Surface& dest, Rect rect);
int alphaAt(const Surface& surface, Point point);
Rect opaqueBounds(const Surface& surface);
bool averageSurfaces(const Surface& dest, const Surface& a, const Surface& b);
bool boxBlur(const Surface& dest, const Surface& source, int radius);

// The same operations with the source's span index looked up in the state.
bool blit(const GraphicsState& g, const Surface& dest, Point destPoint, const Surface& source,
          Rect sourceRect, int mode);
bool blitClipped(const GraphicsState& g, const Surface& dest, Point destPoint,
                 const Surface& source, Rect sourceRect, int mode, const Rect& clip);
bool blitOpacity(const GraphicsState& g, const Surface& dest, Point destPoint,
                 const Surface& source, Rect sourceRect, int mode, int opacity);
bool blitOpacityClipped(const GraphicsState& g, const Surface& dest, Point destPoint,
                        const Surface& source, Rect sourceRect, int mode, int opacity,
                        const Rect& clip);

inline Rect wholeRect(const Surface& s) {
  return Rect{0, 0, s.width, s.height};
}

}  // namespace pendrelo
