/*
 * Manages the message windows. It uses a constant table of three window classes and frame pictures
 * per class, loaded only when the configured design changes. Each of the sixteen windows has a
 * text layer the same size as its frame. An ordered visible list is composed in order, so later
 * entries are drawn over earlier ones. loadWindowFrame must run for a window before its text layer
 * exists. showWindow and hideWindow only edit the list, and the caller presents the screen.
 * hideAllWindows keeps the list that restoreWindows later redraws page by page through
 * showMessage.
 */
#include "text/message_window.h"

#include "text/layout.h"

#include <algorithm>

#include "base/sjis.h"
#include "core/engine.h"
#include "graphics/compose.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "input/message_box.h"
#include "stage/background.h"
#include "stage/picture_loaders.h"
#include "text/draw_text.h"
#include "text/glyph.h"

namespace pendrelo {

namespace {

// framePicture, namedOrigin, plainOrigin, hasNameLine, nameLeft, nameRight, nameTop, maxLines,
// lineChars, cursorPos, textFace, textSize, weights (anti-aliased, plain), rubyFace, rubyWeight,
// cellWidth, linePitch, firstButton, buttonCount, designVaries.
constexpr MessageWindowClass kClasses[3] = {
    {0,  {70, 72}, {70, 64}, 1, 50,  -1, 34, 4, 27, {766, 146}, 1,
     24, 400,      400,      1, 400, 24, 37, 0, 8,  1},
    {10, {140, 101}, {140, 101}, 1, 120, -1, 74, 5,  27, {626, 182}, 1,
     18, 400,        400,        1, 400, 18, 27, 10, 5,  1},
    {20, {40, 22}, {40, 22}, 0, 0,   -1, 0,  15, 27, {-1, -1}, 1,
     24, 400,      400,      1, 400, 24, 37, 20, 0,  1},
};

// Indexed by speed setting; for example speed 4 gives 24 ms, and typeDelayMs clamps so speed 12
// gives 84 ms.
constexpr int kDelays[10] = {0, 3, 6, 12, 24, 36, 48, 60, 72, 84};

// Out-of-range window numbers from the scenario address window 0 or 15 instead of leaving the
// array.
int clampWindow(int index) {
  return std::clamp(index, 0, kWindowCount - 1);
}

}  // namespace

const Surface& frameOf(const Engine& e, const MessageWindow& w) {
  const WindowClassPictures& p = e.st.text.classPictures[static_cast<size_t>(w.windowClass)];
  // Variant 1 uses the second frame only when it is loaded; otherwise the main frame is used.
  return w.frameVariant == 1 && !p.frameImage2.empty() ? p.frameImage2 : p.frameImage;
}

void drawMessageWindows(Engine& e, Surface& target, const Rect& clip) {
  const TextState& t = e.st.text;
  for (int index : t.visibleWindows) {
    const MessageWindow& w = t.windows[static_cast<size_t>(index)];
    const Surface& frame = frameOf(e, w);
    // A window whose frame is not loaded is skipped entirely, its text included.
    if (frame.empty()) continue;
    drawLayer(e.st.graphics, target, frame, w.pos, clip);
    if (!w.textLayer.empty()) drawLayer(e.st.graphics, target, w.textLayer, w.pos, clip);
    // Only the current window gets the wait cursor, and only while the cursor is on and its image
    // exists.
    if (index != t.current_window || !e.st.graphics.waitCursorOn || t.cursorImage.empty()) continue;
    Point c = windowClass(w.windowClass).cursorPos;
    drawLayer(e.st.graphics, target, t.cursorImage, Point{w.pos.x + c.x, w.pos.y + c.y}, clip);
  }
}

bool currentWaitCursorRect(Engine& e, Rect& out) {
  const TextState& t = e.st.text;
  const MessageWindow& w = t.windows[static_cast<size_t>(t.current_window)];
  Point c = windowClass(w.windowClass).cursorPos;
  // Class 2 has the cursor place {-1, -1}, so it reports no cursor rectangle.
  if (c.x < 0 && c.y < 0) return false;
  // Before the image exists, the size matches the square drawWaitCursorImage will make: text size
  // 24 gives a 26-pixel square.
  int size = t.cursorImage.empty() ? t.text_size + 2 : t.cursorImage.width;
  out = Rect{w.pos.x + c.x, w.pos.y + c.y, w.pos.x + c.x + size, w.pos.y + c.y + size};
  return true;
}

// Speaker colours 24-28 are white, their read forms 29-33 light grey.
uint32_t scenarioTextColour(Engine&, int n) {
  if (n >= 24 && n <= 28) return 0xFFFFFF;
  if (n >= 29 && n <= 33) return 0xC8C8C8;
  // Other numbers give 0.
  return 0;
}

namespace {

bool ensureTextLayer(Engine& e, MessageWindow& w, const Surface& frame) {
  // A layer of the frame's size is reused as it is; any other layer is released and replaced by a
  // cleared 4-byte-per-pixel surface, with false on allocation failure.
  if (!w.textLayer.empty() && w.textLayer.width == frame.width &&
      w.textLayer.height == frame.height)
    return true;
  releaseSurface(e, w.textLayer);
  if (!allocSurface(e, w.textLayer, frame.width, frame.height, 4)) return false;
  clearSurface(w.textLayer);
  return true;
}

}  // namespace

const MessageWindowClass& windowClass(int index) {
  // Class numbers outside 0-2 are clamped to class 0 or class 2.
  return kClasses[std::clamp(index, 0, 2)];
}

Point windowPosition(int index) {
  return kWindowPlaces[static_cast<size_t>(clampWindow(index))].pos;
}

int typeDelayMs(int speed) {
  return kDelays[std::clamp(speed, 0, 9)];
}

bool loadWindowFrame(Engine& e, int classIndex, int index) {
  const MessageWindowClass& c = windowClass(classIndex);
  WindowClassPictures& p =
      e.st.text.classPictures[static_cast<size_t>(std::clamp(classIndex, 0, 2))];
  int design = std::clamp(e.st.persist.config.messwa, 0, 4);
  // For classes whose design varies, design 3 with framePicture 10 loads picture 13.
  int number = c.designVaries > 0 ? c.framePicture + design : c.framePicture;
  // loadedDesign holds design + 1, so 0 means nothing loaded. It is zeroed before loading so a
  // failed load forces a retry next time.
  if (p.loadedDesign != design + 1 || p.frameImage.empty()) {
    p.loadedDesign = 0;
    if (!loadLayerPictureExact(e, number, p.frameImage)) return false;
    copySurface(e, p.frameCopy, p.frameImage);
    p.loadedDesign = design + 1;
  }
  MessageWindow& w = e.st.text.windows[static_cast<size_t>(clampWindow(index))];
  // The window takes the clamped class, and its variant returns to the main frame.
  w.windowClass = std::clamp(classIndex, 0, 2);
  w.frameVariant = 0;
  return ensureTextLayer(e, w, p.frameImage);
}

Rect windowRect(const Engine& e, int index) {
  const MessageWindow& w = e.st.text.windows[static_cast<size_t>(clampWindow(index))];
  const Surface& f = frameOf(e, w);
  // The rectangle is clipped to the picture area, so a window partly off screen reports only its
  // visible part.
  return Rect{std::max(w.pos.x, 0), std::max(w.pos.y, 0),
              std::min(host::kPictureWidth, w.pos.x + f.width),
              std::min(host::kPictureHeight, w.pos.y + f.height)};
}

void presentWindow(Engine& e, int index) {
  presentRectOf(e, windowRect(e, index), true);
}

void showWindow(Engine& e, int index) {
  auto& v = e.st.text.visibleWindows;
  // Removing before appending moves an already shown window to the top and never lists it twice.
  v.erase(std::remove(v.begin(), v.end(), index), v.end());
  v.push_back(index);
}

void hideWindow(Engine& e, int index) {
  auto& v = e.st.text.visibleWindows;
  if (index < 0)
    v.clear();
  else
    v.erase(std::remove(v.begin(), v.end(), index), v.end());
}

void hideAllWindows(Engine& e, bool present) {
  TextState& t = e.st.text;
  // restoreWindows redraws from this saved copy.
  t.savedVisibleWindows = t.visibleWindows;
  t.visibleWindows.clear();
  if (present) presentScreen(e);
}

void restoreWindows(Engine& e) {
  TextState& t = e.st.text;
  for (int index : t.savedVisibleWindows) {
    // Each saved window becomes current in turn before its page is shown again from pageStart.
    t.current_window = index;
    // The page is drawn again from its first line: a count left from the page on screen
    // would keep the window hidden and the lines below their place.
    MessageWindow& w = t.windows[static_cast<size_t>(index)];
    if (!w.textLayer.empty()) clearSurface(w.textLayer);
    t.page_lines = 0;
    showMessage(e, w.pageStart, ShowMode::RestoreWindows);
  }
}

bool isWindowVisible(const Engine& e, int index) {
  const auto& v = e.st.text.visibleWindows;
  if (index < 0) return !v.empty();
  return std::find(v.begin(), v.end(), index) != v.end();
}

int windowAt(const Engine& e, Point point) {
  // Returns 1 + index of the last listed window containing the point, or 0 when none does. If
  // windows 0 and 4 both contain the point and 4 was shown later, the result is 5.
  int found = 0;
  for (int index : e.st.text.visibleWindows) {
    Rect r = windowRect(e, index);
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
      found = 1 + index;
  }
  return found;
}

void selectWindow(Engine& e, int index, bool hideCurrent) {
  TextState& t = e.st.text;
  if (hideCurrent) {
    hideWindow(e, t.current_window);
    presentScreen(e);
  }
  t.current_window = clampWindow(index);
  MessageWindow& w = t.windows[static_cast<size_t>(t.current_window)];
  // The new window keeps its own class; loading ensures its frame and text layer, and a failure is
  // ignored here.
  loadWindowFrame(e, w.windowClass, t.current_window);
}

void clearWindowText(Engine& e, int index) {
  MessageWindow& w = e.st.text.windows[static_cast<size_t>(clampWindow(index))];
  if (!w.textLayer.empty()) clearSurface(w.textLayer);
  presentWindow(e, index);
}

void clearPage(Engine& e, bool present) {
  TextState& t = e.st.text;
  t.page_lines = 0;
  // The page store goes back to empty, with its write positions at zero.
  t.pageStore = PageStore{};
  MessageWindow& w = t.windows[static_cast<size_t>(t.current_window)];
  if (!w.textLayer.empty()) clearSurface(w.textLayer);
  if (present && isWindowVisible(e, t.current_window)) presentWindow(e, t.current_window);
}

void drawWaitCursorImage(Engine& e) {
  TextState& t = e.st.text;
  const MessageWindowClass& c =
      windowClass(t.windows[static_cast<size_t>(t.current_window)].windowClass);
  // The read-back view points the other way (what it shows lies above the story); its window
  // class has no cursor place, so the cursor stands at the view's corner.
  const bool inLog = t.logView.log_open;
  // Outside the log view, a class with no cursor place gets no cursor image.
  if (c.cursorPos.x < 0 && c.cursorPos.y < 0 && !inLog) return;
  static const std::string down = sjis::fromUtf8("▼"), up = sjis::fromUtf8("▲");
  const int32_t code = inLog ? 2 : 1;
  int size = t.text_size + 2;
  // The image is rebuilt only when the arrow or the text size changes; code 1 is the down arrow, 2
  // the up arrow.
  if (t.cursorGlyphCode == code && t.cursorImage.width == size) return;
  releaseSurface(e, t.cursorImage);
  if (!allocSurface(e, t.cursorImage, size, size, 4)) return;
  clearSurface(t.cursorImage);
  // The arrow is drawn in palette colour 20 at the square's corner.
  drawMessageText(e, t.cursorImage, inLog ? up : down, Point{0, 0}, paletteColour(e, 20), false,
                  false);
  t.cursorGlyphCode = code;
}

void windowRefresh(Engine& e, bool hide) {
  // Any tooltip is cancelled before the screen is presented.
  cancelTooltip(e, false);
  if (hide) {
    hideWindow(e, -1);
    // The overlay forgets its number, so showing the same overlay again brings it back.
    if (!e.st.stage.overlayHidden) {
      e.st.stage.overlayNumber = -1;
      hideOverlay(e);
    }
  }
  presentScreen(e);
}

}  // namespace pendrelo
