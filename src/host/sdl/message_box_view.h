// The system message box as the SDL host draws it inside the game window: a panel centred on
// the picture with a caption bar, the text (lines broken at '\n' and wherever a line is too
// wide) and the buttons; and the rules that answer it from the mouse and the keyboard.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/sdl/box_font.h"
#include "host/sdl/canvas.h"

namespace pendrelo::host::sdl {

struct BoxButton {
  Rect rect;
  std::u32string label;
  Answer answer;
};

struct BoxLayout {
  Rect panel;
  Rect captionBar;
  std::u32string caption;
  int textX = 0, firstBaseline = 0, lineStep = 0;
  std::vector<std::u32string> lines;
  std::vector<BoxButton> buttons;
  Answer closeAnswer = Answer::Ok;  // what the close box and Escape give
};

// Lays the box out on the 800 x 600 picture. An empty caption reads "エラー".
BoxLayout layoutBox(BoxFont& font, std::string_view caption, std::string_view text,
                    Buttons buttons);

// The index of the button under a picture point, or -1.
int buttonAt(const BoxLayout& layout, int x, int y);

// Mouse and keyboard handling of an open box. Keys are virtual-key numbers.
class BoxInteraction {
 public:
  explicit BoxInteraction(const BoxLayout& layout) : layout_(layout) {}
  // Return and Space press the focused button (Yes or OK at first), Escape gives the close
  // answer, Y and N answer a yes/no box, Left, Right and Tab move the focus. Auto-repeated
  // presses are ignored, so a key held down when the box opens cannot answer it.
  std::optional<Answer> keyDown(int32_t key, bool repeat);
  void mouseMove(int x, int y) { hovered_ = buttonAt(layout_, x, y); }
  void mouseDown(int x, int y);
  // A button answers when the press and the release are both on it.
  std::optional<Answer> mouseUp(int x, int y);

  Answer closeAnswer() const { return layout_.closeAnswer; }
  int focused() const { return focused_; }
  int hovered() const { return hovered_; }
  int pressed() const { return pressed_; }

 private:
  const BoxLayout& layout_;
  int focused_ = 0;
  int hovered_ = -1;
  int pressed_ = -1;
};

void drawBox(Canvas& canvas, BoxFont& font, const BoxLayout& layout, const BoxInteraction& state);

}  // namespace pendrelo::host::sdl
