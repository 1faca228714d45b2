// State owned by the screens subsystem: the hover of the message window's system buttons.
#pragma once
#include <cstdint>

namespace pendrelo {

struct ScreensState {
  int32_t hovered_button = -1;
  int32_t pressed_log_line = -1;
  int32_t last_top_window = -1;  // the topmost visible window when the buttons were drawn
  bool drawnPressed = false;     // the left button was down when they were drawn
};

}  // namespace pendrelo
