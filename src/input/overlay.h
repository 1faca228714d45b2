// The input subsystem's layer of the composed screen: the screen buttons, then the choice box.
#pragma once
#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

void composeInputLayer(Engine& e, Surface& target, const Rect& clip);

}  // namespace pendrelo
