// Key and mouse flags set by the window procedure and read by the waits.
#pragma once
#include <cstdint>

namespace pendrelo {

struct InputState {
  bool click_flag = false;
  bool enter_held = false;
  bool space_held = false;
  bool cancel_held = false;
  bool esc_held = false;
  bool keypad0_held = false;
  bool page_up_held = false;
  bool page_down_held = false;
  bool end_held = false;
  bool home_held = false;
  bool ctrl_skip = false;
  bool skipAllWaits = false;  // a cancel during block 6's waits ends the rest of them at once
  int wheel = 0;
  int left_clicks = 0;
  int right_clicks = 0;
  int hit_zone = 0;
  bool ignore_next_click = false;
  int mouseX = 0, mouseY = 0;
};

}  // namespace pendrelo
