/*
 * Three resets of the key and mouse flags, differing in how much they drop. clearInputFlags runs
 * clearKeyFlags and then resets the click flag, the wheel and the click counts. clearFlagsForMenu
 * clears the click flag but leaves keypad 0, the wheel and both click counts as they are.
 */
#include "input/flags.h"

#include "core/engine.h"

namespace pendrelo {

void clearKeyFlags(Engine& e) {
  InputState& in = e.st.input;
  in.enter_held = in.space_held = in.cancel_held = in.esc_held = in.keypad0_held = false;
  in.page_up_held = in.page_down_held = in.end_held = in.home_held = in.ctrl_skip = false;
}

void clearInputFlags(Engine& e) {
  clearKeyFlags(e);
  InputState& in = e.st.input;
  in.click_flag = false;
  in.wheel = -1;
  in.left_clicks = in.right_clicks = 0;
}

void clearFlagsForMenu(Engine& e) {
  InputState& in = e.st.input;
  in.cancel_held = in.click_flag = in.home_held = in.end_held = false;
  in.page_down_held = in.page_up_held = in.space_held = in.esc_held = false;
  in.enter_held = in.ctrl_skip = false;
}

}  // namespace pendrelo
