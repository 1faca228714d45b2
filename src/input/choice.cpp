/*
 * Builds the choice box from the pending lines, draws each item into the box's own 32-bit image,
 * and runs a polling loop that answers with the chosen index. runChoice calls buildBox, draws
 * every item in its normal look, and hands a ChoiceLoop to choiceLoop, which polls once per idle
 * pass until poll returns something other than -2. Hover and press are shown by redrawing single
 * item strips and presenting only those rows. composeChoiceBox blends the whole image over the
 * scene while boxState is 0. hideChoiceBox frees the image, after which hit tests, composition and
 * the visibility calls do nothing.
 */
#include "input/choice.h"

#include <algorithm>

#include "base/sjis.h"
#include "core/engine.h"
#include "core/idle_wait.h"
#include "graphics/compose.h"
#include "graphics/primitives.h"
#include "input/key_waits.h"
#include "input/skip.h"

namespace pendrelo {
namespace {

namespace vk = host::vk;

// Pixel sizes of the item frame: edge pieces are 50 wide, repeatable middle pieces 28 wide, and
// each item is 33 rows tall. The hit band is one row taller than the drawn item.
constexpr int kPieceEdge = 50, kPieceMiddle = 28, kItemRows = 33, kItemHit = 34;
constexpr int kNumpad2 = vk::kNumpad0 + 2, kNumpad4 = vk::kNumpad0 + 4;
constexpr int kNumpad6 = vk::kNumpad0 + 6, kNumpad8 = vk::kNumpad0 + 8;
constexpr int kCharWidth = 12;
constexpr int kBoxTopCentre = 200, kBoxBottomMargin = 20;
constexpr uint32_t kTextWhite = 0xFFFFFF, kTextGrey = 0x808080,
                   kTextYellow = 0x00FFFF;  // 0x00BBGGRR
// Item looks without a choice-parts picture: normal, hover, pressed.
constexpr uint32_t kPlainLooks[3] = {0xC0303040, 0xC0404870, 0xC06070A0};

// Number of middle pieces for a longest item of maxLength bytes: maxLength*25/56, plus one when
// (maxLength*25/2) % 28 exceeds 13. Example: maxLength 20 gives 500/56 = 8, plus 1 because 250 %
// 28 = 26, so 9 pieces and a box width of 9*28 + 100 = 352.
int pieces(int maxLength) {
  return maxLength * 25 / 56 + ((maxLength * 25 / 2) % 28 > 13 ? 1 : 0);
}

// Views the box image as a 4-byte-per-pixel surface the size of the box rectangle. It points into
// box.image, so it must not be used after the image is cleared or reassigned.
Surface boxSurface(ChoiceBox& box) {
  Surface s;
  s.pixels = box.image.data();
  s.width = box.rect.right - box.rect.left;
  s.height = box.rect.bottom - box.rect.top;
  s.bytesPerPixel = 4;
  return s;
}

// Items are stacked from the top of the box, each 33 rows plus the box's itemGap.
int32_t itemTop(const ChoiceBox& box, int i) {
  return i * (box.itemGap + kItemRows);
}

// Redraws item i into the box image in one of three looks: 0 normal, 1 hover, 2 pressed. With a
// choice-parts picture, the look selects a 33-row band of it, and the item is built as left edge,
// pieces(maxLength) middle copies and right edge. Without one, the strip is filled with a flat
// translucent colour. The text is centred on a 12-pixel-per-byte width, greyed when disabled,
// yellow for the hint item, and shifted down one row when pressed. Nothing is presented here.
void drawItem(Engine& e, int i, int look) {
  ChoiceBox& box = e.st.input.choice;
  Surface s = boxSurface(box);
  int32_t top = itemTop(box, i);
  clearRect(s, Rect{0, top, s.width, top + kItemRows});
  Surface parts;
  if (e.st.input.hooks.choiceParts != nullptr) parts = e.st.input.hooks.choiceParts(e);
  int32_t row = look * kItemRows;
  if (parts.empty()) {
    fillRect(s, Rect{0, top, s.width, top + kItemRows}, kPlainLooks[look], kModeCopy);
  } else {
    int32_t middleEnd = kPieceEdge + pieces(box.maxLength) * kPieceMiddle;
    blit(e.st.graphics, s, Point{0, top}, parts, Rect{0, row, kPieceEdge, row + kItemRows},
         kModeCopy);
    for (int32_t x = kPieceEdge; x < middleEnd; x += kPieceMiddle)
      blit(e.st.graphics, s, Point{x, top}, parts,
           Rect{kPieceEdge, row, kPieceEdge + kPieceMiddle, row + kItemRows}, kModeCopy);
    blit(e.st.graphics, s, Point{middleEnd, top}, parts,
         Rect{kPieceEdge + kPieceMiddle, row, 2 * kPieceEdge + kPieceMiddle, row + kItemRows},
         kModeCopy);
  }
  auto draw = e.st.input.hooks.drawChoiceText;
  if (draw == nullptr) return;
  uint8_t state = box.states[static_cast<size_t>(i)];
  uint32_t colour = state == kItemDisabled ? kTextGrey
                    : state == kItemHint   ? kTextYellow
                                           : kTextWhite;
  int x = (s.width - box.maxLength * kCharWidth) / 2;
  draw(e, s, box.texts[static_cast<size_t>(i)], x, top + box.textTop + (look == 2 ? 1 : 0), colour);
}

// Puts only the strip of item i on screen, after drawItem has changed it.
void presentItem(Engine& e, int i) {
  ChoiceBox& box = e.st.input.choice;
  presentRect(e, box.rect.left, box.rect.top + itemTop(box, i), box.rect.right - box.rect.left,
              kItemRows, true);
}

// Out-of-range indices count as disabled, so callers can pass -1 or count without a separate
// check.
bool enabled(const ChoiceBox& box, int i) {
  return i >= 0 && i < box.count && box.states[static_cast<size_t>(i)] != kItemDisabled;
}

// The enabled item under a screen point, by rectangle and by the drawn item's opacity.
int itemAt(Engine& e, int x, int y) {
  ChoiceBox& box = e.st.input.choice;
  if (box.boxState != 0 || box.image.empty()) return -1;
  int32_t bx = x - box.rect.left, by = y - box.rect.top;
  if (bx < 0 || by < 0 || bx >= box.rect.right - box.rect.left) return -1;
  for (int i = 0; i < box.count; ++i) {
    int32_t top = itemTop(box, i);
    // Bands are 34 rows, so the row just below each item still hits it; the first enabled band
    // containing the point wins.
    if (by < top || by >= top + kItemHit || !enabled(box, i)) continue;
    // Points below the box are rejected even inside a band, which matters for the last item's
    // extra row.
    if (by >= box.rect.bottom - box.rect.top) return -1;
    // Transparent pixels of the drawn item do not count, so the pointer must be over its visible
    // shape.
    return alphaAt(boxSurface(box), Point{bx, by}) > 0 ? i : -1;
  }
  return -1;
}

// Circular search for the next enabled item from `from` in the given direction, wrapping at both
// ends; the double modulo keeps the index non-negative. Example: count 3, from -1, direction 1
// tries 0 first; from 3, direction -1 tries 2. When no item is enabled, it returns from unchanged.
int step(const ChoiceBox& box, int from, int direction) {
  for (int n = 1; n <= box.count; ++n) {
    int i = ((from + direction * n) % box.count + box.count) % box.count;
    if (enabled(box, i)) return i;
  }
  return from;
}

// Arrow keys and the keypad move the selection and the pointer with it.
void keyboard(Engine& e, int& keyItem) {
  ChoiceBox& box = e.st.input.choice;
  if (box.count == 0) return;
  int target = keyItem;
  // First and last enabled items, found by starting just outside each end.
  int first = step(box, -1, 1), last = step(box, box.count, -1);
  auto either = [&e](int a, int b) {
    bool hitA = keyPressed(e, a);
    bool hitB = keyPressed(e, b);
    return hitA || hitB;
  };
  // Later checks override earlier ones when several keys are down, so Down wins over Up, and Up or
  // Down over Left and Right. Up with nothing selected starts from 0 and wraps to the last enabled
  // item.
  if (either(vk::kLeft, kNumpad4)) target = first;
  if (either(vk::kRight, kNumpad6)) target = last;
  if (either(vk::kUp, kNumpad8)) target = step(box, keyItem < 0 ? 0 : keyItem, -1);
  if (either(vk::kDown, kNumpad2)) target = step(box, keyItem, 1);
  if (target == keyItem || !enabled(box, target)) return;
  keyItem = target;
  // The pointer is moved onto the item so that the next itemAt in poll finds it; keyboard and
  // mouse share one selection through the pointer position.
  e.st.input.mouseX = box.rect.left + box.textLeft;
  e.st.input.mouseY = box.rect.top + itemTop(box, target);
}

// State of one choice session between polls. keyItem is the keyboard's last target, lastItem is
// the item under the pointer at the previous poll, and drawnItem and drawnLook are what the box
// image currently shows.
struct ChoiceLoop {
  Engine& e;
  int count;
  bool cancellable;
  int cancelValue;
  int keyItem = -1;
  int lastItem = -1;
  int drawnItem = -1;
  int drawnLook = 0;

  // Repaints only when the hovered item or its look changed: the old item goes back to normal, the
  // new one gets hover or pressed, and both strips are presented. choice.selected mirrors
  // drawnItem.
  void redraw(int item, bool pressed) {
    if (e.st.input.choice.selected < 0) drawnItem = -1;  // the message box dropped the hover
    int look = item < 0 ? 0 : (pressed ? 2 : 1);
    if (item == drawnItem && look == drawnLook) return;
    if (drawnItem >= 0) {
      drawItem(e, drawnItem, 0);
      presentItem(e, drawnItem);
    }
    if (item >= 0) {
      drawItem(e, item, look);
      presentItem(e, item);
    }
    drawnItem = item;
    drawnLook = look;
    e.st.input.choice.selected = item;
  }

  // A cancel on a box that cannot be cancelled acts by the "mouse" setting. Setting 3 hides the
  // windows until input and 4 minimises. Settings 2 and 5 open or scroll the log when a message
  // window or the log is showing.
  void cancelAction() {
    InputState& in = e.st.input;
    int mouse = e.st.persist.config.mouse;
    in.cancel_held = false;
    if (mouse == 3) hideWindowsUntilInput(e);
    if (mouse == 4) minimiseWindow(e);
    if ((mouse == 2 || mouse == 5) && (messageWindowVisible(e) || logViewOpen(e)) &&
        in.hooks.logOpenOrScrollUp != nullptr)
      in.hooks.logOpenOrScrollUp(e);
  }

  // One poll: the chosen index, or -2 for none yet.
  int poll() {
    InputState& in = e.st.input;
    // Nothing is polled while the windows are hidden, a message box is up or the host window is
    // inactive.
    if (in.hiddenUntilInput || in.messageBoxOpen || !windowActive(e)) return -2;
    bool logOpen = logViewOpen(e);
    if (!logOpen) keyboard(e, keyItem);
    int item = itemAt(e, in.mouseX, in.mouseY);
    runStageStep(e, true);
    // A cancel always stops skip and auto mode and closes the log; only a cancellable box turns it
    // into an answer.
    if (in.cancel_held) {
      stopSkip(e);
      stopAuto(e);
      if (logOpen && in.hooks.logClose != nullptr) in.hooks.logClose(e);
      if (cancellable) return cancelValue;
      cancelAction();
      return -2;
    }
    if (logOpen) return -2;
    // An advance is accepted only when the pointer was over the same item at the previous poll as
    // well. A click off the items, or one in the same poll as a pointer or key move, stops skip
    // and auto mode instead of choosing.
    bool stable = item == lastItem;
    lastItem = item;
    redraw(item, in.leftDown && item >= 0);
    bool advance = in.click_flag || in.space_held || in.enter_held;
    if (in.wheel == 1 && in.hooks.logOpenOrScrollUp != nullptr) in.hooks.logOpenOrScrollUp(e);
    if (!advance) return -2;
    bool byMouse = in.click_flag;
    in.click_flag = in.space_held = in.enter_held = false;
    if (item >= 0 && stable) {
      // Keyboard choices show the pressed look before returning, since no button press drew it.
      if (!byMouse) redraw(item, true);
      return item;
    }
    stopSkip(e);
    stopAuto(e);
    return -2;
  }
};

// Resets the box and fills it from the pending lines, limited to the requested count and
// kMaxChoiceItems; a line flagged 1 becomes a disabled item. The hint item is appended when
// allowed, the hint setting is 1 or 2 and extrasMode is 0, so the box can hold one more than
// kMaxChoiceItems. The pending lines are then cleared, and the image is allocated zeroed until
// items are drawn. It always returns true.
bool buildBox(Engine& e, int count, bool cancellable, bool allowHint, ChoiceBox& box) {
  InputState& in = e.st.input;
  const Config& c = e.st.persist.config;
  box = ChoiceBox{};
  int pending = in.hooks.pendingLineCount != nullptr ? in.hooks.pendingLineCount(e) : 0;
  int n = std::clamp(std::min(count, pending), 0, kMaxChoiceItems);
  for (int i = 0; i < n; ++i) {
    std::string text;
    int flag = 0;
    if (in.hooks.pendingLine != nullptr) in.hooks.pendingLine(e, i, text, flag);
    box.texts.push_back(text);
    box.states.push_back(flag == 1 ? kItemDisabled : kItemEnabled);
  }
  (void)cancellable;
  if (allowHint && (c.hint == 1 || c.hint == 2) && e.st.vm.extrasMode == 0) {
    box.texts.push_back(sjis::fromUtf8(c.hint == 1 ? "ヒント" : "ＥＤナビ"));
    box.states.push_back(kItemHint);
  }
  if (in.hooks.clearPendingLines != nullptr) in.hooks.clearPendingLines(e);
  box.count = static_cast<uint8_t>(box.texts.size());
  size_t longest = 0;
  for (const std::string& t : box.texts) longest = std::max(longest, t.size());
  // maxLength is the longest item's byte length, capped at 255 to fit its uint8_t field.
  box.maxLength = static_cast<uint8_t>(std::min<size_t>(longest, 255));
  box.rect =
      choiceBoxRect(box.count, box.maxLength, e.st.shell.clientWidth, e.st.shell.clientHeight);
  size_t bytes = surfaceBytes(box.rect.right - box.rect.left, box.rect.bottom - box.rect.top, 4);
  box.image.assign(bytes, 0);
  return true;
}

// The value a cancel returns is normally the caller's count plus one when the hint is allowed. It
// stays at count when hint setting 1 or 2 is kept away by a non-zero extrasMode. It uses the
// requested count, not the number of items actually built.
int cancelValueFor(Engine& e, int count, bool allowHint) {
  const Config& c = e.st.persist.config;
  if (!allowHint) return count;
  bool hintKeptAway = (c.hint == 1 || c.hint == 2) && e.st.vm.extrasMode != 0;
  return hintKeptAway ? count : count + 1;
}

// The loop ends with kChoiceInterrupted when the idle pass fails or an interrupt is taken,
// otherwise with the first poll result other than -2.
int choiceLoop(Engine& e, ChoiceLoop& loop) {
  IdleWait idle{e};
  for (;;) {
    if (!waitPass(e, idle) || takeInterrupt(e)) return kChoiceInterrupted;
    int r = loop.poll();
    if (r != -2) return r;
  }
}

}  // namespace

int32_t choiceBoxWidth(int maxLength) {
  return pieces(maxLength) * kPieceMiddle + 2 * kPieceEdge;
}

// Centred horizontally, and vertically centred on row 200 but kept at least 20 rows above the
// bottom. The bottom limit is applied last, so a box too tall for the screen can start above row
// 0. Example: h 120 on a 480-row screen gives y = min(140, 340) = 140.
Rect choiceBoxRect(int count, int maxLength, int screenWidth, int screenHeight) {
  int32_t w = choiceBoxWidth(maxLength);
  int32_t h = count * (3 + kChoiceItemHeight);
  int32_t x = (screenWidth - w) / 2;
  int32_t y = std::min(std::max(0, kBoxTopCentre - h / 2), screenHeight - h - kBoxBottomMargin);
  return Rect{x, y, x + w, y + h};
}

int runChoice(Engine& e, int count, bool cancellable, bool allowHint) {
  InputState& in = e.st.input;
  ChoiceBox& box = in.choice;
  buildBox(e, count, cancellable, allowHint, box);
  for (int i = 0; i < box.count; ++i) drawItem(e, i, 0);
  box.boxState = 0;
  presentRectOf(e, box.rect, true);
  // With "mouseauto", the pointer is placed at the first item's text position.
  if (e.st.persist.config.mouseauto != 0 && box.count > 0) {
    in.mouseX = box.rect.left + box.textLeft - 1;
    in.mouseY = box.rect.top + box.textTop + 2;
  }
  in.selectionMode = kSelectChoice;
  redrawSystemButtons(e);
  // Keys held when the box appears are waited out so they do not answer it.
  waitKeysReleased(e, false, true, true);
  in.keyPressedSince.reset();  // presses from before the box do not move its selection
  ChoiceLoop loop{e, count, cancellable, cancelValueFor(e, count, allowHint)};
  int result = choiceLoop(e, loop);
  // The log is closed if it is still open, as it can be when an interrupt ends the loop.
  if (logViewOpen(e) && in.hooks.logClose != nullptr) in.hooks.logClose(e);
  if (result != kChoiceInterrupted) waitKeysReleased(e, false, true, true);
  // A box still shown is redrawn entirely in the normal look, so no hover or pressed item remains
  // when it is presented for the last time.
  if (box.boxState == 0) {
    for (int i = 0; i < box.count; ++i) drawItem(e, i, 0);
    presentRectOf(e, box.rect, false);
  }
  hideChoiceBox(e);
  in.selectionMode = kSelectNone;
  redrawSystemButtons(e);
  return result;
}

// Only a shown box is hidden: the image is freed and its area presented again without it.
void hideChoiceBox(Engine& e) {
  ChoiceBox& box = e.st.input.choice;
  if (box.boxState != 0) return;
  box.boxState = 2;
  box.image.clear();
  box.image.shrink_to_fit();
  presentRectOf(e, box.rect, false);
}

// Switches between shown (0) and hidden (2) while keeping the image; without an image there is
// nothing to show.
void setChoiceBoxVisible(Engine& e, bool visible) {
  ChoiceBox& box = e.st.input.choice;
  if (box.image.empty()) return;
  box.boxState = visible ? 0 : 2;
  presentRectOf(e, box.rect, false);
}

void markChoiceBoxToBeDrawn(Engine& e) {
  ChoiceBox& box = e.st.input.choice;
  if (box.boxState != 0 && !box.image.empty()) box.boxState = 0;
}

// Blended at the box position, and left out entirely while the log view is open.
void composeChoiceBox(Engine& e, Surface& target, const Rect& clip) {
  ChoiceBox& box = e.st.input.choice;
  if (box.boxState != 0 || box.image.empty() || logViewOpen(e)) return;
  Surface s = boxSurface(box);
  blitClipped(e.st.graphics, target, Point{box.rect.left, box.rect.top}, s, wholeRect(s),
              kModeBlend, clip);
}

bool choiceBoxHit(Engine& e, int x, int y) {
  return itemAt(e, x, y) >= 0;
}

// Returns the hovered item to its normal look and sets selected to -1. ChoiceLoop::redraw sees
// that and forgets its drawn item, so it does not repaint it again.
void dropChoiceHover(Engine& e) {
  ChoiceBox& box = e.st.input.choice;
  if (e.st.input.selectionMode != kSelectChoice || box.selected < 0) return;
  drawItem(e, box.selected, 0);
  presentItem(e, box.selected);
  box.selected = -1;
}

}  // namespace pendrelo
