// The typing dialog of the name entry, drawn over the screen in the game's picture: caption,
// the two rules, the edit field with the input method's composition, "デフォルト" and "決定";
// Return accepts a valid name, Escape cancels.
#include "base/sjis.h"
#include "core/engine.h"
#include "core/idle_wait.h"
#include "core/pump.h"
#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/primitives.h"
#include "input/flags.h"
#include "input/key_waits.h"
#include "platform/name_dialog_layout.h"
#include "platform/name_entry.h"
#include "platform/name_tables.h"
#include "text/draw_text.h"

namespace pendrelo {
namespace {

namespace vk = host::vk;
using namespace name_dialog;

constexpr uint32_t kPanel = 0xE0302418, kBorder = 0xFFBEE6F0, kField = 0xFF101010;
constexpr uint32_t kButtonFace = 0xFF4A3C30, kButtonDim = 0xFF2A2420;
constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080, kCompositionColour = 0x87B4D2;

// The test is half-open: the right and bottom edges count as outside.
bool within(const Rect& r, Point p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void frame(const Surface& s, const Rect& r, uint32_t colour) {
  // Draws a one-pixel outline as four thin fills along the edges of r.
  fillRect(s, Rect{r.left, r.top, r.right, r.top + 1}, colour, kModeCopy);
  fillRect(s, Rect{r.left, r.bottom - 1, r.right, r.bottom}, colour, kModeCopy);
  fillRect(s, Rect{r.left, r.top, r.left + 1, r.bottom}, colour, kModeCopy);
  fillRect(s, Rect{r.right - 1, r.top, r.right, r.bottom}, colour, kModeCopy);
}

class NameDialog {
 public:
  NameDialog(Engine& e, std::string text) : e_(e), text_(std::move(text)) {}

  bool run(std::string& result) {
    // Text input is on only while the loop runs, and the input flags are cleared afterwards so
    // that keys used in the dialog do not reach the game.
    e_.host.setTextInput(true);
    const bool accepted = loop();
    e_.host.setTextInput(false);
    clearInputFlags(e_);
    // result is written only when the name is accepted.
    if (accepted) result = text_;
    return accepted;
  }

 private:
  bool loop() {
    InputState& in = e_.st.input;
    draw();
    IdleWait idle{e_};
    for (;;) {
      idle.sleep();
      bool changed = takeTyping();
      const int under = buttonAt({in.mouseX, in.mouseY});
      if (under != hover_) {
        hover_ = under;
        changed = true;
      }
      // Return, or a click on 決定, accepts only a valid name; otherwise nothing happens and the
      // loop goes on.
      if ((keyPressed(e_, vk::kReturn) || (in.click_flag && under == kAccept)) &&
          validTypedName(text_))
        return true;
      // Escape closes the dialog as a cancel: the name stays as it was before the dialog.
      if (keyPressed(e_, vk::kEscape)) return false;
      if (in.click_flag && under == kDefault) {
        text_.clear();  // the default name is the empty text
        selected_ = false;
        changed = true;
      }
      // The click and Enter flags are consumed on every pass, so one click is not seen twice.
      in.click_flag = false;
      in.enter_held = false;
      // Redrawing only on a change keeps an idle dialog from redrawing on every pass.
      if (changed) draw();
      // A stopped pump or an ending engine closes the dialog as a cancel.
      if (pumpStep(e_) == 0 || e_.st.shell.runState == kEnding) return false;
    }
  }

  // Committed text replaces a selection and is appended; Backspace removes a character.
  bool takeTyping() {
    bool changed = false;
    const std::string typed = e_.host.takeTypedText();
    if (!typed.empty()) {
      if (selected_) text_.clear();
      // The host delivers UTF-8, while the name is kept in Shift JIS.
      text_ += sjis::fromUtf8(typed);
      changed = true;
      selected_ = false;
    }
    if (keyPressed(e_, vk::kBack)) {
      if (selected_) text_.clear();
      dropLastSjisCharacter();
      selected_ = false;
      changed = true;
    }
    const std::string composing = e_.host.composition();
    if (composing != composition_) {
      composition_ = composing;
      changed = true;
    }
    return changed;
  }

  void dropLastSjisCharacter() {
    size_t last = 0;
    // The loop walks the character boundaries, so last ends at the start of the final character.
    // With two 2-byte characters, last is 2 and the text is cut to 2 bytes.
    for (size_t at = 0; at < text_.size(); at += sjis::charLength(text_, at)) last = at;
    text_.resize(text_.empty() ? 0 : last);
  }

  static int buttonAt(Point p) {
    if (within(kDefaultButton, p)) return kDefault;
    if (within(kAcceptButton, p)) return kAccept;
    return -1;
  }

  void drawButton(const Surface& s, const Rect& r, std::string_view label, bool enabled,
                  bool hovered) {
    fillRect(s, r, enabled && hovered ? kButtonFace : kButtonDim, kModeCopy);
    frame(s, r, kBorder);
    // The width is estimated at 12 pixels per byte: a two-character full-width label is 4 bytes,
    // so 48 pixels, centred in r.
    const int width = static_cast<int>(label.size()) * 12;
    drawDialogText(e_, s, label, Point{(r.left + r.right - width) / 2, r.top + 5},
                   enabled ? kWhite : kGrey);
  }

  void draw() {
    const Surface s = bufferSurface(e_.st.graphics, kMainBuf);
    // Nothing is drawn when the main buffer has no pixels.
    if (s.pixels == nullptr) return;
    fillRect(s, kPanelRect, kPanel, kModeCopy);
    frame(s, kPanelRect, kBorder);
    const int left = kPanelRect.left + 16;
    drawDialogText(e_, s, sjis::fromUtf8("名前を入力して下さい"), Point{left, kPanelRect.top + 12},
                   kWhite);
    drawDialogText(e_, s, sjis::fromUtf8("全角９文字以内で入力してください。"),
                   Point{left, kPanelRect.top + 52}, kWhite);
    drawDialogText(e_, s, sjis::fromUtf8("半角文字と、'【' '】' の２文字は使えません。"),
                   Point{left, kPanelRect.top + 82}, kWhite);
    fillRect(s, kFieldRect, kField, kModeCopy);
    frame(s, kFieldRect, kBorder);
    drawField(s);
    drawButton(s, kDefaultButton, sjis::fromUtf8("デフォルト"), true, hover_ == kDefault);
    drawButton(s, kAcceptButton, sjis::fromUtf8("決定"), validTypedName(text_), hover_ == kAccept);
    presentRect(e_, kPanelRect.left, kPanelRect.top, kPanelRect.right - kPanelRect.left,
                kPanelRect.bottom - kPanelRect.top, true);
  }

  // The text (inverted while selected), then the composition underlined, then the caret.
  void drawField(const Surface& s) {
    const Point at{kFieldRect.left + 8, kFieldRect.top + 6};
    // The same 12-pixels-per-byte estimate places the composition right after the typed text.
    const int width = static_cast<int>(text_.size()) * 12;
    if (selected_ && !text_.empty())
      fillRect(s, Rect{at.x, at.y, at.x + width, at.y + 24}, kBorder, kModeCopy);
    drawDialogText(e_, s, text_, at, selected_ ? 0x000000 : kWhite);
    // The composition arrives in UTF-8 and is converted before it is drawn and measured.
    const std::string composing = sjis::fromUtf8(composition_);
    const int x = at.x + width;
    drawDialogText(e_, s, composing, Point{x, at.y}, kCompositionColour);
    const int end = x + static_cast<int>(composing.size()) * 12;
    if (!composing.empty()) fillRect(s, Rect{x, at.y + 25, end, at.y + 26}, kBorder, kModeCopy);
    // The caret is two pixels wide and sits one pixel past the end of the text and the
    // composition.
    fillRect(s, Rect{end + 1, at.y, end + 3, at.y + 24}, kBorder, kModeCopy);
    // The input method shows its own composition window where the typing goes on.
    e_.host.setTextInputArea(Rect{x, at.y, end + 3, at.y + 24});
  }

  Engine& e_;
  std::string text_;
  std::string composition_;  // UTF-8, as the host reports it
  bool selected_ = true;     // the starting text is selected: typing replaces it
  // -1 when the mouse is over neither button.
  int hover_ = -1;
};

}  // namespace

bool nameDialog(Engine& e, std::string& text) {
  // The dialog works on a copy, so text changes only when the name is accepted.
  return NameDialog(e, text).run(text);
}

}  // namespace pendrelo
