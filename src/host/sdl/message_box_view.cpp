/*
 * Lays out, answers and draws a modal message box on the picture. layoutBox measures the caption
 * and the wrapped text, sizes and centres the panel, and places one or two buttons along its
 * bottom. BoxInteraction keeps a reference to that layout and tracks the focused, hovered and
 * pressed buttons from key and mouse events. drawBox paints the layout using that state. The
 * layout must outlive its BoxInteraction, and answers come back as optional values that stay empty
 * while the box remains open.
 */
#include "host/sdl/message_box_view.h"

#include <algorithm>

#include "host/message.h"

namespace pendrelo::host::sdl {
namespace {

constexpr int kPadding = 18;
// Text wraps at the picture width less four paddings.
constexpr int kMaxTextWidth = kPictureWidth - 4 * kPadding;
constexpr int kButtonWidth = 96, kButtonHeight = 28, kButtonGap = 14;
constexpr int kTabColumns = 8;
constexpr int32_t kKeyY = 0x59, kKeyN = 0x4E;

constexpr uint32_t kPanelColour = rgb(240, 240, 240), kBorderColour = rgb(90, 90, 90),
                   kCaptionColour = rgb(48, 72, 120), kCaptionText = rgb(255, 255, 255),
                   kText = rgb(0, 0, 0), kButtonFace = rgb(225, 225, 225),
                   kButtonHover = rgb(229, 241, 251), kButtonPressed = rgb(204, 228, 247),
                   kButtonBorder = rgb(120, 120, 120), kFocusColour = rgb(0, 120, 215);

// Pads each tab with spaces up to the next multiple of kTabColumns output characters, and always
// adds at least one space; e.g. "ab\tc" becomes "ab", six spaces, then "c".
std::u32string expandTabs(std::u32string_view line) {
  std::u32string out;
  for (char32_t ch : line) {
    if (ch != U'\t') {
      out.push_back(ch);
      continue;
    }
    do out.push_back(U' ');
    while (out.size() % kTabColumns != 0);
  }
  return out;
}

// Splits at '\n' (a "\r\n" counts once) and breaks lines wider than the panel allows.
std::vector<std::u32string> breakLines(BoxFont& font, std::u32string_view text) {
  std::vector<std::u32string> lines;
  std::u32string current;
  int width = 0;
  // Runs one past the end so the last line is flushed like one that ended at '\n'. An empty text
  // therefore yields one empty line, and a trailing '\n' yields a final empty line.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == U'\n') {
      lines.push_back(expandTabs(current));
      current.clear();
      width = 0;
      continue;
    }
    if (text[i] == U'\r') continue;
    int w = text[i] == U'\t' ? font.advance(U' ') * kTabColumns : font.advance(text[i]);
    // Breaks by character before the one that would overflow, but never leaves a line empty, so a
    // character wider than the limit still gets a line of its own.
    if (width + w > kMaxTextWidth && !current.empty()) {
      lines.push_back(expandTabs(current));
      current.clear();
      width = 0;
    }
    current.push_back(text[i]);
    width += w;
  }
  return lines;
}

// An OK box gets one button and every other value gets Yes then No, so focus index 0 starts on OK
// or Yes.
std::vector<BoxButton> makeButtons(Buttons buttons) {
  if (buttons == Buttons::Ok) return {{Rect{}, U"OK", Answer::Ok}};
  return {{Rect{}, U"はい", Answer::Yes}, {Rect{}, U"いいえ", Answer::No}};
}

// Centres the row on the panel's middle; e.g. two buttons make a row 2 * 96 + 14 = 206 pixels
// wide.
void placeButtons(BoxLayout& layout, int top) {
  const int count = static_cast<int>(layout.buttons.size());
  const int rowWidth = count * kButtonWidth + (count - 1) * kButtonGap;
  int x = (layout.panel.left + layout.panel.right - rowWidth) / 2;
  for (BoxButton& button : layout.buttons) {
    button.rect = {x, top, x + kButtonWidth, top + kButtonHeight};
    x += kButtonWidth + kButtonGap;
  }
}

// A focused button gets a two-pixel border in the focus colour, and its label is centred both
// ways.
void drawScreenButton(Canvas& canvas, BoxFont& font, const BoxButton& button, uint32_t face,
                      bool focused) {
  fillRect(canvas, button.rect, face);
  frameRect(canvas, button.rect, focused ? kFocusColour : kButtonBorder);
  if (focused) {
    const Rect r = button.rect;
    frameRect(canvas, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kFocusColour);
  }
  int textWidth = font.textWidth(button.label);
  int x = (button.rect.left + button.rect.right - textWidth) / 2;
  int y = (button.rect.top + button.rect.bottom - font.lineHeight()) / 2 + font.ascent();
  font.draw(canvas, x, y, button.label, kText);
}

}  // namespace

BoxLayout layoutBox(BoxFont& font, std::string_view caption, std::string_view text,
                    Buttons buttons) {
  BoxLayout layout;
  layout.caption = decodeUtf8(caption.empty() ? std::string_view("エラー") : caption);
  layout.lines = breakLines(font, decodeUtf8(text));
  layout.buttons = makeButtons(buttons);
  // Escape and the close box answer OK for an OK box and No for a yes/no box.
  layout.closeAnswer = buttons == Buttons::Ok ? Answer::Ok : Answer::No;
  layout.lineStep = font.lineHeight() + 4;

  const int captionHeight = font.lineHeight() + 10;
  // This is the height that does not depend on the text: the caption bar, three paddings and the
  // button row.
  const int fixedHeight = captionHeight + 3 * kPadding + kButtonHeight;
  // Drops the lines that do not fit inside the picture less one padding above and one below, but
  // always keeps at least one line; e.g. a 16-pixel line height gives a fixed height of 108, a
  // line step of 20 and (600 - 36 - 108) / 20 = 22 lines.
  const int maxLines = std::max(1, (kPictureHeight - 2 * kPadding - fixedHeight) / layout.lineStep);
  if (static_cast<int>(layout.lines.size()) > maxLines) layout.lines.resize(maxLines);

  int contentWidth = font.textWidth(layout.caption);
  for (const auto& line : layout.lines) contentWidth = std::max(contentWidth, font.textWidth(line));
  // The panel is at least as wide as a two-button row, even for an OK box, and at most the picture
  // width less two paddings.
  const int buttonRow = 2 * kButtonWidth + kButtonGap;
  const int width =
      std::min(kPictureWidth - 2 * kPadding, std::max(contentWidth, buttonRow) + 2 * kPadding + 8);
  const int height = fixedHeight + static_cast<int>(layout.lines.size()) * layout.lineStep;

  const int left = (kPictureWidth - width) / 2, top = (kPictureHeight - height) / 2;
  layout.panel = {left, top, left + width, top + height};
  layout.captionBar = {left + 1, top + 1, left + width - 1, top + captionHeight};
  layout.textX = left + kPadding;
  // The first baseline lies one padding below the caption bar.
  layout.firstBaseline = layout.captionBar.bottom + kPadding + font.ascent();
  // The buttons sit one padding above the panel's bottom.
  placeButtons(layout, layout.panel.bottom - kPadding - kButtonHeight);
  return layout;
}

// Half-open hit test, so a point on a button's right or bottom edge misses it.
int buttonAt(const BoxLayout& layout, int x, int y) {
  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    const Rect& r = layout.buttons[i].rect;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

// Focus wraps in both directions. Y and N answer only a box with two buttons; otherwise they give
// no answer.
std::optional<Answer> BoxInteraction::keyDown(int32_t key, bool repeat) {
  if (repeat) return std::nullopt;
  const int count = static_cast<int>(layout_.buttons.size());
  const bool yesNo = count == 2;
  switch (key) {
    case vk::kReturn:
    case vk::kSpace:
      // Return and Space answer with the focused button, whatever kind of box it is.
      return layout_.buttons[focused_].answer;
    case vk::kEscape:
      return layout_.closeAnswer;
    case vk::kLeft:
      focused_ = (focused_ + count - 1) % count;
      break;
    case vk::kRight:
    case vk::kTab:
      focused_ = (focused_ + 1) % count;
      break;
    case kKeyY:
      if (yesNo) return Answer::Yes;
      break;
    case kKeyN:
      if (yesNo) return Answer::No;
      break;
    default:
      break;
  }
  return std::nullopt;
}

// A press on a button also moves focus there, and a press elsewhere clears the pressed button.
void BoxInteraction::mouseDown(int x, int y) {
  pressed_ = buttonAt(layout_, x, y);
  if (pressed_ >= 0) focused_ = pressed_;
}

std::optional<Answer> BoxInteraction::mouseUp(int x, int y) {
  const int released = buttonAt(layout_, x, y);
  const int pressed = pressed_;
  // The pressed button is cleared on every release, so an answer needs the same button under both
  // the press and the release.
  pressed_ = -1;
  if (released >= 0 && released == pressed) return layout_.buttons[released].answer;
  return std::nullopt;
}

void drawBox(Canvas& canvas, BoxFont& font, const BoxLayout& layout, const BoxInteraction& state) {
  fillRect(canvas, layout.panel, kPanelColour);
  frameRect(canvas, layout.panel, kBorderColour);
  fillRect(canvas, layout.captionBar, kCaptionColour);
  const int captionBaseline =
      (layout.captionBar.top + layout.captionBar.bottom - font.lineHeight()) / 2 + font.ascent();
  // The caption starts 8 pixels left of the text column.
  font.draw(canvas, layout.textX - 8, captionBaseline, layout.caption, kCaptionText);
  int y = layout.firstBaseline;
  for (const auto& line : layout.lines) {
    font.draw(canvas, layout.textX, y, line, kText);
    y += layout.lineStep;
  }
  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    const int index = static_cast<int>(i);
    // A pressed face outranks a hover face.
    uint32_t face = index == state.pressed()   ? kButtonPressed
                    : index == state.hovered() ? kButtonHover
                                               : kButtonFace;
    drawScreenButton(canvas, font, layout.buttons[i], face, index == state.focused());
  }
}

}  // namespace pendrelo::host::sdl
