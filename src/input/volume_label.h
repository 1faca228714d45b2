// The text a volume slider shows beside itself while it is dragged: "総音量：最大" and the like.
#pragma once
#include <string>

#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

// Shift-JIS label of a volume channel (0 master, 1 music, 2 effects, 3 voice; others have no
// name) at a value: "最小" at 0, "最大" at 100, else the value in full-width digits.
std::string volumeLabelText(int channel, int value);
// Where a volume slider's label goes: the band just above the slider's hit area.
Rect volumeLabelRect(int sliderX, int sliderY);

}  // namespace pendrelo
