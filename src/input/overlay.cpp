#include "input/overlay.h"

#include "core/engine.h"
#include "input/buttons.h"
#include "input/choice.h"
#include "input/text_link.h"

namespace pendrelo {

void composeInputLayer(Engine& e, Surface& target, const Rect& clip) {
  composeButtons(e, target, clip);
  composeChoiceBox(e, target, clip);
}

void installInputOverlay(Engine& e) {
  e.st.graphics.overlays.screenButtons = composeInputLayer;
  installTextLink(e);
}

}  // namespace pendrelo
