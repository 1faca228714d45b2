// The save thumbnail: the picture of the moment reduced to 160 x 120 in svbuf.
#pragma once
#include "graphics/graphics_state.h"

namespace pendrelo {

// Reduces source onto the whole of dest by averaging, for every destination pixel, the block
// of source pixels it covers (5 x 5 for 800 x 600 onto 160 x 120), rounded to nearest. Both are
// 3-byte pictures.
bool reduceHalftone(const Surface& dest, const Surface& source);

// Fills svbuf for a save from a story block. previewIndex is the thumbnail-table value of the
// background on screen: -1 reduces the scene (mainbuf), -2 blackens the thumbnail, and any
// other value copies `preview` (picture 5072 + previewIndex, loaded by the caller) whole.
bool makeSaveThumbnail(Engine& e, int previewIndex, const Surface* preview);

}  // namespace pendrelo
