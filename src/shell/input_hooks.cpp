/*
 * Adapts the text and stage state to eight of the input subsystem's hooks. wireInputHooks stores a
 * plain function in each slot. The pending-line functions index and clear e.st.text.pendingLines,
 * expanding text macros on the way out. The two drawing hooks convert the hooks' colour order
 * before calling the text drawing.
 */
#include "shell/input_hooks.h"

#include "engine.h"
#include "text/draw_text.h"
#include "text/macros.h"

namespace pendrelo {
namespace {

// The input hooks speak 0x00RRGGBB, the text drawing 0x00BBGGRR.
uint32_t swapRedBlue(uint32_t rgb) {
  // The red and blue bytes trade places and green stays; for example, 0x00112233 becomes
  // 0x00332211. Any bits above the low 24 are dropped.
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

int pendingLineCount(Engine& e) {
  return static_cast<int>(e.st.text.pendingLines.size());
}

bool pendingLine(Engine& e, int i, std::string& text, int& flag) {
  const auto& lines = e.st.text.pendingLines;
  // An out-of-range index returns false and leaves text and flag as they were.
  if (i < 0 || static_cast<size_t>(i) >= lines.size()) return false;
  text = expandTextMacros(e, lines[static_cast<size_t>(i)].text);
  flag = lines[static_cast<size_t>(i)].flag;
  return true;
}

void clearPendingLines(Engine& e) {
  e.st.text.pendingLines.clear();
}

std::string expandText(Engine& e, const std::string& text) {
  return expandTextMacros(e, text);
}

void choiceText(Engine& e, Surface& target, const std::string& text, int x, int y,
                uint32_t colour) {
  drawChoiceText(e, target, text, Point{x, y}, swapRedBlue(colour));
}

void labelText(Engine& e, Surface& target, const std::string& text, int x, int y, uint32_t colour) {
  uint32_t c = swapRedBlue(colour);
  // The label is drawn with a shade at 0.3 of the converted colour.
  drawButtonLabel(e, target, text, Point{x, y}, c, shadeColour(c, 0.3), 0);
}

Surface choiceParts(Engine& e) {
  return e.st.text.choiceParts;
}

Surface buttonSheet(Engine& e) {
  return e.st.stage.button_sheet;
}

}  // namespace

void wireInputHooks(Engine& e) {
  auto& h = e.st.input.hooks;
  h.pendingLineCount = pendingLineCount;
  h.pendingLine = pendingLine;
  h.clearPendingLines = clearPendingLines;
  h.expandText = expandText;
  h.drawChoiceText = choiceText;
  h.drawLabelText = labelText;
  h.choiceParts = choiceParts;
  h.buttonSheet = buttonSheet;
}

}  // namespace pendrelo
