/*
 * Connects the input code to the text subsystem by filling function-pointer hooks with small
 * adapters, and gives the text waits their typing delay, click wait and shake pause. Until
 * installTextLink runs, the hook helpers in skip.cpp give their null answers. The adapters turn
 * int results into bools, and they fetch pending lines with macros expanded.
 */
#include "input/text_link.h"

#include "core/engine.h"
#include "input/click_wait.h"
#include "input/timed_waits.h"
#include "text/draw_text.h"
#include "text/glyph.h"
#include "text/macros.h"
#include "text/message_window.h"

namespace pendrelo {
namespace {

bool typeDelayHook(Engine& e, int delayMs) {
  return typeDelay(e, delayMs) != 0;
}

bool clickWaitHook(Engine& e, ClickWaitKind kind) {
  // Only a wait at a message's end passes false to clickWait; every other kind passes true.
  return clickWait(e, kind != ClickWaitKind::MessageEnd) != 0;
}

bool currentVisible(Engine& e) {
  return isWindowVisible(e, e.st.text.current_window);
}

bool pointInWindow(Engine& e, int x, int y) {
  // Only a positive window number counts as being inside a window.
  return windowAt(e, Point{x, y}) > 0;
}

void showWindows(Engine& e, bool show) {
  if (show)
    restoreWindows(e);
  else
    hideAllWindows(e, false);
}

bool hasWaitCursor(Engine& e) {
  Rect r;
  auto rect = e.st.graphics.overlays.waitCursorRect;
  // The rect is filled into a local and dropped; only whether the overlay hook reports a wait
  // cursor matters.
  return rect != nullptr && rect(e, r);
}

int pendingCount(Engine& e) {
  return static_cast<int>(e.st.text.pendingLines.size());
}

bool pendingLine(Engine& e, int i, std::string& text, int& flag) {
  const auto& lines = e.st.text.pendingLines;
  // An index out of range returns false and leaves text and flag unchanged.
  if (i < 0 || static_cast<size_t>(i) >= lines.size()) return false;
  // Macros are expanded each time a line is fetched, so the stored pending text stays raw.
  text = expandTextMacros(e, lines[static_cast<size_t>(i)].text);
  flag = lines[static_cast<size_t>(i)].flag;
  return true;
}

void clearPending(Engine& e) {
  e.st.text.pendingLines.clear();
}

std::string expand(Engine& e, const std::string& text) {
  return expandTextMacros(e, text);
}

void choiceText(Engine& e, Surface& target, const std::string& text, int x, int y,
                uint32_t colour) {
  // The choice face is Mincho 24 whatever font the last message used.
  constexpr int kMincho = 1, kWeight = 400, kSize = 24;
  drawTextRun(e, target, text, createTextFont(e.st.text, kMincho, kWeight, kSize), Point{x, y},
              kSize, colour, shadeColour(colour, 0.3));
}

void labelText(Engine& e, Surface& target, const std::string& text, int x, int y, uint32_t colour) {
  drawButtonLabel(e, target, text, Point{x, y}, colour, 0, 0);
}

Surface choiceParts(Engine& e) {
  return e.st.text.choiceParts;
}

Surface buttonSheet(Engine& e) {
  return e.st.stage.button_sheet;
}

}  // namespace

void installTextLink(Engine& e) {
  e.st.text.waits.typeDelay = typeDelayHook;
  e.st.text.waits.clickWait = clickWaitHook;
  // A click may end the shake pause early, and whether the full time ran is ignored.
  e.st.text.waits.shakePause = [](Engine& e, int tenths) { waitTenths(e, tenths, true); };
  InputHooks& h = e.st.input.hooks;
  h.messageWindowVisible = currentVisible;
  h.pointInMessageWindow = pointInWindow;
  h.showMessageWindows = showWindows;
  h.currentWindowHasWaitCursor = hasWaitCursor;
  h.pendingLineCount = pendingCount;
  h.pendingLine = pendingLine;
  h.clearPendingLines = clearPending;
  h.expandText = expand;
  h.drawChoiceText = choiceText;
  h.drawLabelText = labelText;
  h.choiceParts = choiceParts;
  h.buttonSheet = buttonSheet;
}

}  // namespace pendrelo
