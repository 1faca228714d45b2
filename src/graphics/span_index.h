// Run-length descriptions of a picture's alpha (the last byte of each pixel), kept beside
// up to 32 pictures so their transparent areas can be passed over without visiting them.
//
// Codes, from the top line down: 0 end; 1 R X go down R lines and continue at column X;
// 2 N transparent; 4 N opaque; 6 N translucent (N <= 255); 3 Nhi Nlo opaque and
// 5 Nhi Nlo translucent (N > 255). A line's trailing transparent run is not written: the code
// 1 that ends the line carries the leading transparent run of the next non-empty line as X.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/graphics_state.h"

namespace pendrelo {

enum SpanCode : uint8_t {
  kSpanEnd = 0,
  kSpanDown = 1,
  kSpanClear = 2,
  kSpanOpaqueLong = 3,
  kSpanOpaque = 4,
  kSpanTranslucentLong = 5,
  kSpanTranslucent = 6,
};

// Encodes the alpha of a 1- or 4-byte picture into `codes` (cleared first). False when memory
// runs out.
bool encodeSpans(const Surface& picture, std::vector<uint8_t>& codes);

bool buildSpanIndex(GraphicsState& g, const Surface& picture);
// The codes of the picture's index; null for none or for 3-byte pictures.
const std::vector<uint8_t>* findSpanIndex(const GraphicsState& g, const Surface& picture);
void dropSpanIndex(GraphicsState& g, const uint8_t* block);

}  // namespace pendrelo
