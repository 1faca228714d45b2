// The scenario's fixed colour table, as GDI colours 0x00BBGGRR.
#include "core/engine.h"
#include "graphics/compose.h"

namespace pendrelo {
namespace {

// Packs red into the low byte and blue into bits 16 to 23, so rgb(128, 0, 0) gives 0x000080.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) {
  return r | g << 8 | b << 16;
}

constexpr uint32_t kPalette[] = {
    rgb(0, 0, 0),       rgb(128, 0, 0),     rgb(0, 128, 0),     rgb(128, 128, 0),
    rgb(0, 0, 128),     rgb(128, 0, 128),   rgb(0, 128, 128),   rgb(192, 192, 192),
    rgb(0, 254, 0),     rgb(255, 251, 240), rgb(166, 202, 240), rgb(160, 160, 164),
    rgb(128, 128, 128), rgb(255, 0, 0),     rgb(0, 255, 0),     rgb(255, 255, 255),
    rgb(0, 0, 255),     rgb(255, 0, 255),   rgb(0, 255, 255),   rgb(255, 255, 0),
    rgb(255, 255, 255), rgb(200, 200, 200), rgb(255, 255, 0),   rgb(128, 128, 0),
};
// Entry count taken from the table itself: six rows of four give 24.
constexpr int kPaletteSize = sizeof(kPalette) / sizeof(kPalette[0]);

}  // namespace

// An index inside the table takes its fixed colour; any other index, negative ones included, goes
// to the overlays' textColour hook when one is set, and otherwise gives black.
uint32_t paletteColour(Engine& e, int n) {
  if (n >= 0 && n < kPaletteSize) return kPalette[n];
  if (e.st.graphics.overlays.textColour != nullptr) return e.st.graphics.overlays.textColour(e, n);
  return 0;
}

// Swaps the red and blue bytes and puts alpha on top, so 0x000080 with alpha 255 gives 0xFF800000.
uint32_t gdiToArgb(uint32_t gdi, uint8_t alpha) {
  uint32_t r = gdi & 0xFF, g = (gdi >> 8) & 0xFF, b = (gdi >> 16) & 0xFF;
  return uint32_t{alpha} << 24 | r << 16 | g << 8 | b;
}

}  // namespace pendrelo
