/*
 * Draws and runs the in-game message box and the tooltip. Both share one image and one rectangle
 * in MessageBoxState and are told apart by box_mode. messageBox expands macros, waits for keys to
 * come up and stops skip and auto. It then draws the frame, text and buttons from the first two
 * pictures of thelp.dat. BoxLoop polls keys, mouse and any scripted answer on each idle pass until
 * a button is chosen or the game ends, and resultOf maps that button through kLabels. tooltipTick
 * and tooltipPointerMoved time the tooltip: after 18 idle ticks it appears, and after 100 ticks or
 * a move to another element it goes.
 */
#include "input/message_box.h"

#include <algorithm>
#include <vector>

#include "base/sjis.h"
#include "core/engine.h"
#include "core/idle_wait.h"
#include "core/pump.h"
#include "graphics/compose.h"
#include "graphics/picture_load.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "input/key_waits.h"
#include "input/skip.h"
#include "resource/file_layer.h"
#include "stage/picture_loaders.h"
#include "text/draw_text.h"
#include "text/macros.h"

namespace pendrelo {
namespace {

namespace vk = host::vk;

// Text lines hold at most 48 bytes. Each byte is 12 pixels wide and lines are 27 pixels apart.
constexpr int kLineBytesMax = 48, kCharWidth = 12, kLinePitch = 27;
// A button cell in the button picture is 96 x 34. kButtonsHeight is the extra box height reserved
// for the button row.
constexpr int kButtonWidth = 96, kButtonHeight = 34, kButtonsHeight = 58;
constexpr int kTile = 8;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kRestTicks = 18, kShownTicks = 100;
constexpr int kTooltipBelowPointer = 32;

struct Label {
  int key;
  int result;
};
// Indexed by labelsOf's numbers: the letter key that activates the button and the result it gives.
constexpr Label kLabels[4] = {
    {'O', kResultOk}, {'C', kResultCancel}, {'Y', kResultYes}, {'N', kResultNo}};

// Label lists per kind; for example Yes/No/Cancel gives Yes, No and Cancel. Any other kind gets a
// single OK.
std::vector<int> labelsOf(int kind) {
  switch (kind) {
    case kBoxOkCancel:
      return {0, 1};
    case kBoxYesNoCancel:
      return {2, 3, 1};
    case kBoxYesNo:
      return {2, 3};
    default:
      return {0};
  }
}

int minimumWidth(int buttons) {
  // The narrowest box for one, two or three buttons.
  return buttons == 1 ? 96 : buttons == 2 ? 200 : 304;
}

int roundUp8(int v) {
  // Rounds up to a multiple of 8, for example 41 to 48 and 48 to 48.
  return (v + 7) / 8 * 8;
}

MessageBoxState& box(Engine& e) {
  return e.st.input.box;
}

bool loadBoxPictures(Engine& e) {
  MessageBoxState& b = box(e);
  // The pictures are loaded once and kept; only a missing one is loaded again.
  if (!b.framePicture.empty() && !b.buttonPicture.empty()) return true;
  std::string path = e.st.platform.installFolder + "thelp.dat";
  setCurrentFileName(e, path);
  if (b.framePicture.empty() && !loadPicture(e, path, 0, b.framePicture)) return false;
  return !b.buttonPicture.empty() || loadPicture(e, path, 1, b.buttonPicture);
}

bool makeImage(MessageBoxState& b, Size size) {
  // The surface points into boxPixels, so it is rebuilt only when a new size reallocates the
  // buffer. Otherwise the pixels are just zeroed.
  if (b.box_image.width != size.w || b.box_image.height != size.h) {
    b.boxPixels.assign(surfaceBytes(size.w, size.h, 4), 0);
    b.box_image = Surface{b.boxPixels.data(), size.w, size.h, 4};
  }
  std::fill(b.boxPixels.begin(), b.boxPixels.end(), 0);
  return true;
}

// Nine-part frame: corners, repeated edges, repeated middle from 8 x 8 tiles.
void drawFrame(MessageBoxState& b) {
  const Surface& f = b.framePicture;
  const Surface& d = b.box_image;
  // The frame picture is read as a 3 x 3 grid of 8 x 8 tiles. Row and column offsets 0, 8 and 16
  // give the corners, edges and middle. For a width of 56, the middle tiles go at x 8 to 40 and
  // the right edge at 48.
  auto tile = [&](int col, int row, int x, int y) {
    blit(d, Point{x, y}, f, Rect{col, row, col + kTile, row + kTile}, kModeCopy);
  };
  auto band = [&](int row, int y) {
    tile(0, row, 0, y);
    for (int x = kTile; x < d.width - kTile; x += kTile) tile(kTile, row, x, y);
    tile(2 * kTile, row, d.width - kTile, y);
  };
  band(0, 0);
  for (int y = kTile; y < d.height - kTile; y += kTile) band(kTile, y);
  band(2 * kTile, d.height - kTile);
}

void drawButton(Engine& e, int index, int state) {
  MessageBoxState& b = box(e);
  std::vector<int> labels = labelsOf(b.box_kind);
  std::vector<int> lefts = boxButtonLefts(b.box_image.width, b.box_buttons);
  if (index < 0 || static_cast<size_t>(index) >= lefts.size()) return;
  // The label picks the column in the button picture and the state picks the row. redrawStates
  // uses 0 normal, 1 hovered and 2 pressed.
  int label = labels[static_cast<size_t>(index)];
  Rect cell{label * kButtonWidth, state * kButtonHeight, (label + 1) * kButtonWidth,
            (state + 1) * kButtonHeight};
  // The button row's top lies 42 pixels above the box's bottom edge.
  Point at{lefts[static_cast<size_t>(index)], b.box_image.height - 42};
  Rect area{at.x, at.y, at.x + kButtonWidth, at.y + kButtonHeight};
  // The frame's middle tile lies under the buttons again before a new state is drawn.
  for (int y = area.top; y < area.bottom; y += kTile)
    for (int x = area.left; x < area.right; x += kTile)
      blit(b.box_image, Point{x, y}, b.framePicture, Rect{kTile, kTile, 2 * kTile, 2 * kTile},
           kModeCopy);
  blit(b.box_image, at, b.buttonPicture, cell, kModeBlendKeepAlpha);
}

void drawText(Engine& e, std::string_view text, bool tooltip) {
  MessageBoxState& b = box(e);
  std::vector<std::string> lines = boxLines(text);
  Size size{0, static_cast<int>(lines.size()) * kLinePitch + 3};
  for (const std::string& l : lines)
    size.w = std::max(size.w, static_cast<int>(l.size()) * kCharWidth);
  int x = (b.box_image.width - size.w) / 2;
  // The block is centred in the box minus 33 pixels at the bottom. A tooltip moves it down by a
  // further 18 pixels (37 / 2).
  int y = (b.box_image.height - size.h - 33) / 2 + (tooltip ? 37 / 2 : 0);
  for (const std::string& l : lines) {
    drawDialogText(e, b.box_image, l, Point{x, y}, kWhite);
    y += kLinePitch;
  }
}

void presentBox(Engine& e) {
  const Rect& r = box(e).box_rect;
  presentRect(e, r.left, r.top, r.right - r.left, r.bottom - r.top, true);
}

int buttonAt(Engine& e, Point p) {
  const MessageBoxState& b = box(e);
  std::vector<int> lefts = boxButtonLefts(b.box_image.width, b.box_buttons);
  // Every button shares the same row, so y is measured once against its top.
  int y = p.y - b.box_rect.top - (b.box_image.height - 42);
  for (size_t i = 0; i < lefts.size(); ++i) {
    int x = p.x - b.box_rect.left - lefts[i];
    if (x >= 0 && x < kButtonWidth && y >= 0 && y < kButtonHeight) return static_cast<int>(i);
  }
  return -1;
}

Point buttonCentre(Engine& e, int index) {
  const MessageBoxState& b = box(e);
  std::vector<int> lefts = boxButtonLefts(b.box_image.width, b.box_buttons);
  return Point{b.box_rect.left + lefts[static_cast<size_t>(index)] + kButtonWidth / 2,
               b.box_rect.top + b.box_image.height - 42 + kButtonHeight / 2};
}

// The script's word for the box (headless runs) as a button index.
int scriptedChoice(Engine& e) {
  std::string word;
  // -2 means there is no scripted answer.
  if (!e.host.scriptedBoxAnswer(word)) return -2;
  std::vector<int> labels = labelsOf(box(e).box_kind);
  // "no" looks for the No label and "cancel" for Cancel; any other word picks button 0. For
  // OK/Cancel, "no" finds no No label and takes the last button, Cancel.
  int wanted = word == "no" ? 3 : word == "cancel" ? 1 : -1;
  for (size_t i = 0; i < labels.size(); ++i)
    if (labels[i] == wanted) return static_cast<int>(i);
  if (wanted == 3) return static_cast<int>(labels.size()) - 1;  // OK/Cancel: no is Cancel
  return 0;
}

int resultOf(int kind, int chosen) {
  // A loop that ended with no choice gives kResultOk for a plain OK box, and kBoxNone otherwise.
  if (chosen < 0) return kind == kBoxOk ? kResultOk : kBoxNone;
  // For example, Yes/No/Cancel with button 2 chosen gives label 1, which is kResultCancel.
  return kLabels[labelsOf(kind)[static_cast<size_t>(chosen)]].result;
}

class BoxLoop {
 public:
  explicit BoxLoop(Engine& e) : e_(e), b_(box(e)) {}

  int run(bool keepClose) {
    InputState& in = e_.st.input;
    int hoverDrawn = -1;
    bool pressedDrawn = false;
    IdleWait idle{e_};
    for (;;) {
      idle.sleep();
      moveByKeys();
      int under = buttonAt(e_, Point{in.mouseX, in.mouseY});
      // Hovering moves the keyboard choice, so mouse and keys share box_choice. Leaving every
      // button keeps the last choice.
      if (under >= 0) b_.box_choice = under;
      // Buttons are redrawn only when the choice or the left button's state changes.
      if (b_.box_choice != hoverDrawn || in.leftDown != pressedDrawn) {
        redrawStates(hoverDrawn, in.leftDown);
        hoverDrawn = b_.box_choice;
        pressedDrawn = in.leftDown;
      }
      if (int chosen = activation(keepClose, under); chosen != -1) return chosen;
      // A pump step of 0 or an ending game leaves the box with -1.
      if (pumpStep(e_) == 0 || e_.st.shell.runState == kEnding) return -1;
    }
  }

 private:
  void moveByKeys() {
    int n = b_.box_buttons, c = b_.box_choice;
    int moved = c;
    // Moves wrap around; with no choice yet, either direction selects button 0. With three
    // buttons, Up from 0 gives 2.
    if (keyPressed(e_, vk::kUp) || keyPressed(e_, vk::kLeft) || keyPressed(e_, vk::kNumpad0 + 8) ||
        keyPressed(e_, vk::kNumpad0 + 4))
      moved = c < 0 ? 0 : (c + n - 1) % n;
    if (keyPressed(e_, vk::kDown) || keyPressed(e_, vk::kRight) ||
        keyPressed(e_, vk::kNumpad0 + 2) || keyPressed(e_, vk::kNumpad0 + 6))
      moved = c < 0 ? 0 : (c + 1) % n;
    if (moved == c) return;
    b_.box_choice = moved;
    Point centre = buttonCentre(e_, moved);
    // The pointer follows the key choice; otherwise the next pass's buttonAt would hand the choice
    // back to the old hover.
    e_.host.warpPointer(centre.x, centre.y);
    e_.st.input.mouseX = centre.x;
    e_.st.input.mouseY = centre.y;
  }

  void redrawStates(int old, bool pressed) {
    if (old >= 0) drawButton(e_, old, 0);
    if (b_.box_choice >= 0) drawButton(e_, b_.box_choice, pressed ? 2 : 1);
    presentBox(e_);
  }

  // The chosen button, -1 while none is chosen.
  int activation(bool keepClose, int under) {
    InputState& in = e_.st.input;
    // A scripted answer comes before any player input.
    if (int scripted = scriptedChoice(e_); scripted >= -1) return scripted < 0 ? 0 : scripted;
    // While the window is inactive no input is taken.
    if (!e_.host.windowStatus().active) return -1;
    int last = b_.box_buttons - 1;
    // A click off every button is dropped rather than answering.
    if (in.left_clicks == 3) {
      in.left_clicks = 0;
      if (under >= 0) return under;
    }
    // Enter and Space act only once a button is chosen; that button is drawn pressed before
    // returning.
    if ((keyPressed(e_, vk::kReturn) || keyPressed(e_, vk::kSpace)) && b_.box_choice >= 0) {
      drawButton(e_, b_.box_choice, 2);
      presentBox(e_);
      return b_.box_choice;
    }
    // Right click, Esc and keypad 0 pick the last button, that is Cancel, No or the only OK.
    if (in.right_clicks == 3 || keyPressed(e_, vk::kEscape) || keyPressed(e_, vk::kNumpad0)) {
      in.right_clicks = 0;
      return last;
    }
    // With keepClose, a confirming run state closes the box with the last button.
    if (keepClose && e_.st.shell.runState == kConfirming) return last;
    std::vector<int> labels = labelsOf(b_.box_kind);
    for (size_t i = 0; i < labels.size(); ++i)
      if (keyPressed(e_, kLabels[labels[i]].key)) return static_cast<int>(i);
    return -1;
  }

  Engine& e_;
  MessageBoxState& b_;
};

bool drawBox(Engine& e, std::string_view text, int kind) {
  MessageBoxState& b = box(e);
  if (!loadBoxPictures(e)) return false;
  Size size = boxSize(text, kind);
  makeImage(b, size);
  b.box_kind = kind;
  b.box_buttons = static_cast<int>(labelsOf(kind).size());
  b.box_choice = -1;
  drawFrame(b);
  drawText(e, text, false);
  for (int i = 0; i < b.box_buttons; ++i) drawButton(e, i, 0);
  // The box is centred in the client area.
  int x = (e.st.shell.clientWidth - size.w) / 2, y = (e.st.shell.clientHeight - size.h) / 2;
  b.box_rect = Rect{x, y, x + size.w, y + size.h};
  // Over a movie the box stands on its own above the movie's layer.
  b.box_mode = e.st.movie.moviePlaying ? 3 : 2;
  presentBox(e);
  if (b.box_mode == 3) e.host.showPictureOverMovie(b.box_rect);
  return true;
}

void removeBox(Engine& e) {
  MessageBoxState& b = box(e);
  if (b.box_mode == 0) return;
  const bool overMovie = b.box_mode == 3;
  // box_mode goes to 0 before the rectangle is presented, so drawMessageBoxLayer leaves the box
  // out of that redraw. Over a movie, the host's region is then emptied.
  b.box_mode = 0;
  presentBox(e);
  if (overMovie) e.host.showPictureOverMovie(Rect{});
}

}  // namespace

std::vector<std::string> boxLines(std::string_view text) {
  // Leading spaces and newlines are skipped; all-blank text gives one empty line.
  size_t start = text.find_first_not_of(" \n");
  text = start == std::string_view::npos ? std::string_view{} : text.substr(start);
  std::vector<std::string> lines(1);
  // A NUL ends the text.
  for (size_t i = 0; i < text.size() && text[i] != '\0';) {
    if (text[i] == '\n') {
      lines.emplace_back();
      ++i;
      continue;
    }
    size_t n = sjis::charLength(text, i);
    // A new line starts before a character that would pass 48 bytes, so a two-byte character stays
    // whole. At 47 bytes, a two-byte character opens the next line.
    if (lines.back().size() + n > static_cast<size_t>(kLineBytesMax)) lines.emplace_back();
    lines.back().append(text.substr(i, n));
    i += n;
  }
  return lines;
}

Size boxSize(std::string_view text, int kind) {
  std::vector<std::string> lines = boxLines(text);
  int width = 0;
  for (const std::string& l : lines)
    width = std::max(width, static_cast<int>(l.size()) * kCharWidth);
  int height = static_cast<int>(lines.size()) * kLinePitch + 3;
  if (kind >= 0) {
    width = std::max(width, minimumWidth(static_cast<int>(labelsOf(kind).size())));
    height += kButtonsHeight;
  }
  // For example, one 10-byte line in an OK box: width max(120, 96) = 120 gives 160, and height 27
  // + 3 + 58 = 88 gives 98.
  Size s{roundUp8(width) + 40, roundUp8(height) + 10};
  // At least 24 x 24, the three frame tiles each way.
  return Size{std::max(s.w, 24), std::max(s.h, 24)};
}

std::vector<int> boxButtonLefts(int w, int count) {
  // For a width of 304, half is (152 - 96) / 2 = 28. Two buttons go at 28 and 180; three at 28,
  // 104 and 180.
  int half = (w / 2 - kButtonWidth) / 2;
  if (count == 1) return {(w - kButtonWidth) / 2};
  if (count == 2) return {half, w / 2 + half};
  return {half, (w - kButtonWidth) / 2, w / 2 + half};
}

int messageBox(Engine& e, std::string_view text, int kind, bool keepClose) {
  InputState& in = e.st.input;
  // Unknown kinds are shown as a plain OK box.
  if (kind != kBoxOkCancel && kind != kBoxYesNoCancel && kind != kBoxYesNo) kind = kBoxOk;
  // Before the window exists (or once it is gone) there is no scene to draw the box over.
  if (!e.host.windowStatus().exists) return -1;
  std::string shown = expandTextMacros(e, text);
  cancelTooltip(e, false);
  in.messageBoxOpen = true;
  // Keys, Esc included, must be up first so the key that led here does not answer the box.
  waitKeysReleased(e, false, true, false);
  stopSkip(e);
  stopAuto(e);
  if (!drawBox(e, shown, kind)) {
    in.messageBoxOpen = false;
    return -1;
  }
  // With mouseauto set, the pointer jumps to the first button.
  if (e.st.persist.config.mouseauto != 0) {
    Point c = buttonCentre(e, 0);
    e.host.warpPointer(c.x, c.y);
  }
  // Clicks counted before the box opened cannot answer it.
  in.left_clicks = in.right_clicks = 0;
  int chosen = BoxLoop(e).run(keepClose);
  removeBox(e);
  cancelTooltip(e, false);
  in.messageBoxOpen = false;
  in.esc_held = false;
  in.click_flag = false;
  return resultOf(kind, chosen);
}

void cancelTooltip(Engine& e, bool restartWait) {
  MessageBoxState& b = box(e);
  if (b.box_mode == 1) removeBox(e);
  b.tooltip_shown_at = -1;
  b.tooltip_target = -1;
  // restartWait starts the idle timer now. Otherwise -1 keeps tooltips off until
  // tooltipPointerMoved sets it.
  b.tooltip_idle_since = restartWait ? static_cast<int32_t>(e.st.shell.ticks) : -1;
}

namespace {

// The element under the pointer and its tooltip text: the hovered screen button's label in a
// selection, else the system button under the pointer.
int tooltipTarget(Engine& e, std::string& text) {
  InputState& in = e.st.input;
  if (in.selectionMode == kSelectButtons) {
    int hovered = in.hoveredButton;
    if (hovered < 0 || hovered >= kScreenButtonCount) return -1;
    text = in.buttonText[static_cast<size_t>(hovered)];
    return hovered;
  }
  if (in.hooks.systemButtonTip == nullptr) return -1;
  // System-button ids are offset by 100 so they never equal a screen button's number. "None" (-1)
  // becomes 99, but its empty text keeps the tip from showing.
  return in.hooks.systemButtonTip(e, Point{in.mouseX, in.mouseY}, text) + kScreenButtonCount;
}

// Moves a box of size w x h that passes the screen edge back inside it.
int placeAxis(int pos, int size, int screen, int movedBack) {
  // If the box overruns the edge, it is moved back by movedBack. If that would pass 0, it snaps to
  // the nearer edge. With a screen of 800, size 200 and pos 700, the result is 500.
  if (pos + size <= screen) return pos;
  int moved = pos - movedBack;
  if (moved >= 0) return moved;
  return pos < screen / 2 ? 0 : screen - size;
}

void showTooltip(Engine& e, int target, std::string_view text) {
  MessageBoxState& b = box(e);
  InputState& in = e.st.input;
  if (!loadBoxPictures(e)) return;
  Size size = boxSize(text, -1);
  makeImage(b, size);
  b.box_kind = kBoxOk;
  b.box_buttons = 0;
  drawFrame(b);
  drawText(e, text, true);
  // By default the tip sits 32 pixels below the pointer, and moves back above it when it overruns.
  // A screen button's tip is centred just above the button.
  Point at{in.mouseX, in.mouseY + kTooltipBelowPointer};
  int backY = size.h + kTooltipBelowPointer;
  if (target < kScreenButtonCount) {
    const ScreenButton& button = in.buttons[static_cast<size_t>(target)];
    at = Point{button.rectX + (button.rectW - size.w) / 2, button.rectY - size.h};
    backY = size.h;
  }
  int width = e.st.shell.clientWidth, height = e.st.shell.clientHeight;
  at.x = placeAxis(at.x, size.w, width, size.w);
  at.y = placeAxis(at.y, size.h, height, backY);
  b.box_rect = Rect{at.x, at.y, at.x + size.w, at.y + size.h};
  b.box_mode = 1;
  b.tooltip_target = target;
  b.tooltip_shown_at = static_cast<int32_t>(e.st.shell.ticks);
  presentBox(e);
}

bool tooltipsPaused(Engine& e) {
  const InputState& in = e.st.input;
  return e.st.movie.moviePlaying || in.leftDown || in.messageBoxOpen || in.hiddenUntilInput ||
         e.st.text.message_in_progress || e.st.shell.windows_hidden != 0 ||
         !e.host.windowStatus().active;
}

}  // namespace

void tooltipTick(Engine& e) {
  MessageBoxState& b = box(e);
  if (tooltipsPaused(e)) return;
  auto now = static_cast<int32_t>(e.st.shell.ticks);
  if (b.box_mode == 1) {
    // A shown tip goes after 100 ticks.
    if (now - b.tooltip_shown_at >= kShownTicks) cancelTooltip(e, false);
    return;
  }
  // A new tip waits until the pointer has rested for 18 ticks and no box is up.
  if (b.box_mode != 0 || b.tooltip_idle_since < 0 || now - b.tooltip_idle_since < kRestTicks)
    return;
  std::string text;
  int target = tooltipTarget(e, text);
  if (target < 0 || text.empty()) {
    // With nothing to show, the rest timer restarts, so the next try comes 18 ticks later.
    b.tooltip_idle_since = now;
    return;
  }
  showTooltip(e, target, text);
}

void tooltipPointerMoved(Engine& e) {
  MessageBoxState& b = box(e);
  // Modes 2 and 3, the message box, are left alone.
  if (b.box_mode >= 2) return;  // a message box is up
  if (b.box_mode == 1) {
    std::string text;
    // A move within the same element keeps the tip.
    if (tooltipTarget(e, text) == b.tooltip_target) return;
    cancelTooltip(e, true);
    return;
  }
  b.tooltip_idle_since = static_cast<int32_t>(e.st.shell.ticks);
}

bool isOverBox(Engine& e, Point p) {
  const MessageBoxState& b = box(e);
  const Rect& r = b.box_rect;
  if (b.box_mode == 0 || p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom)
    return false;
  if (b.box_mode != 1) return true;
  // A tooltip counts as under the point only where its image has non-zero alpha.
  return alphaAt(b.box_image, Point{p.x - r.left, p.y - r.top}) > 0;
}

void drawMessageBoxLayer(Engine& e, Surface& target, const Rect& clip) {
  const MessageBoxState& b = box(e);
  if (b.box_mode == 0 || b.box_image.empty()) return;
  blitClipped(e.st.graphics, target, Point{b.box_rect.left, b.box_rect.top}, b.box_image,
              wholeRect(b.box_image), kModeBlend, clip);
}

void showNoteTooltip(Engine& e, std::string_view text) {
  // Above every button and system-button number, so only a move to an element ends it early.
  constexpr int kNoteTarget = 1 << 20;
  MessageBoxState& b = box(e);
  // A note never replaces a message box, and it ends any tip already shown.
  if (b.box_mode == 2 || e.st.input.messageBoxOpen) return;
  if (b.box_mode == 1) cancelTooltip(e, false);
  showTooltip(e, kNoteTarget, text);
}

}  // namespace pendrelo
