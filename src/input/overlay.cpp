/*
 * Draws the input layer: the screen buttons first, then the choice box over them.
 */
#include "input/overlay.h"

#include "core/engine.h"
#include "input/buttons.h"
#include "input/choice.h"

namespace pendrelo {

void composeInputLayer(Engine& e, Surface& target, const Rect& clip) {
  composeButtons(e, target, clip);
  composeChoiceBox(e, target, clip);
}

}  // namespace pendrelo
