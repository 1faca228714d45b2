// The scenario's screen buttons: picture buttons, sliders and text labels, and the selection
// wait that returns the button pressed.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

// The values a button command gives after the index and the active switch.
struct ButtonValues {
  int32_t v[7] = {};
};

// Fills button index and draws it (state 3 when inactive). Index outside 0-99 is ignored.
void defineButton(Engine& e, int index, int type, bool active, const ButtonValues& values,
                  const std::string& label = {});
void bindVolumeSlider(Engine& e, int index, int channel);
int32_t sliderValue(Engine& e, int index);
// The selection wait; the button index, keep on cancel, 0 after an interrupt.
int runButtons(Engine& e, int keep, bool keepMessageNumber, bool cancellable, int messageNumber,
               bool allowHint);
// Forgets buttons from index keep on and erases what they drew.
void clearButtons(Engine& e, int keep);
void drawScreenButton(Engine& e, int index, int state);
// Draws the buttons' layer onto a composed picture, clipped.
void composeButtons(Engine& e, Surface& target, const Rect& clip);
// The slider value at a pointer position (clamped to its range).
int32_t sliderValueAt(Engine& e, int index, int x, int y);

}  // namespace pendrelo
