/*
 * Handles the buttons of a selection screen. defineButton records a picture, slider or label
 * button in the input state's arrays and draws it into a full-size button layer, which
 * composeButtons blends over the game's picture. runButtons clears the buttons from keep on, hides
 * the message windows, and then loops until a button is chosen, the selection is cancelled or an
 * interrupt comes: it sleeps, runs one Selection pass, pumps events and steps the stage. A pass
 * finds the hovered button from the pointer or arrow keys and redraws state changes. It also
 * counts button edges into clicks and drags sliders.
 */
#include "input/buttons.h"

#include <algorithm>
#include <cstring>

#include "core/engine.h"
#include "core/idle_wait.h"
#include "core/pump.h"
#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/primitives.h"
#include "input/key_waits.h"
#include "input/message_box.h"
#include "input/skip.h"
#include "input/volume_label.h"
#include "text/message_window.h"

namespace pendrelo {
namespace {

namespace vk = host::vk;

// Also the column of a look in the button sheet: state s starts s button widths right of srcX.
constexpr int kStateNormal = 0, kStateHover = 1, kStatePressed = 2, kStateInactive = 3;
constexpr int kLabelBytes = 195;
constexpr int kKnobWidth = 8;
constexpr int kVolumeChannels = 8;
constexpr int kLoadScreen = 2, kSaveScreen = 3;
// A pass returns this while nothing is decided; any other value ends the selection loop.
constexpr int kNoResult = -2;
// Button looks without a button sheet: normal, hover, pressed, inactive (0xAARRGGBB).
constexpr uint32_t kPlainLooks[4] = {0xFF606060, 0xFF9090B0, 0xFF303050, 0xFF383838};
constexpr uint32_t kTrackColour = 0xFF404040, kKnobColour = 0xFFD0D0D0;
constexpr uint32_t kLabelColour = 0xFFFFFF;

bool validIndex(int i) {
  return i >= 0 && i < kScreenButtonCount;
}

// Sized to the shell's client area at 4 bytes a pixel; a new size, or a layer that was given back,
// gets a fresh zero-filled buffer, so earlier drawing is lost.
Surface layerSurface(Engine& e) {
  InputState& in = e.st.input;
  Surface s;
  s.width = e.st.shell.clientWidth;
  s.height = e.st.shell.clientHeight;
  s.bytesPerPixel = 4;
  size_t bytes = bytesOf(s);
  if (in.buttonLayer.size() != bytes) in.buttonLayer.assign(bytes, 0);
  s.pixels = in.buttonLayer.data();
  return s;
}

// A layer with nothing left on it is given back (an 800 x 600 picture's worth); the next drawing
// takes a new, clear one. Composing a clear layer changes no pixel, so none is composed.
void releaseClearLayer(InputState& in) {
  const std::vector<uint8_t>& layer = in.buttonLayer;
  // The layer is clear when byte 0 is zero and every byte equals the next, which one memcmp of the
  // buffer against itself shifted by one checks.
  if (layer.empty() || layer[0] != 0 ||
      std::memcmp(layer.data(), layer.data() + 1, layer.size() - 1))
    return;
  // Swapping with an empty vector gives the memory back, which clear() would keep.
  std::vector<uint8_t>().swap(in.buttonLayer);
}

Rect buttonRect(const ScreenButton& b) {
  return Rect{b.rectX, b.rectY, b.rectX + b.rectW, b.rectY + b.rectH};
}

// Sliders and labels draw over their hit rectangle, picture buttons at their destination position
// and size.
Rect drawRect(const ScreenButton& b) {
  if (b.type == kButtonSlider || b.type == kButtonLabel) return buttonRect(b);
  return Rect{b.destX, b.destY, b.destX + b.width, b.destY + b.height};
}

void drawSlider(Engine& e, Surface& layer, int index) {
  const ScreenButton& b = e.st.input.buttons[static_cast<size_t>(index)];
  const SliderRecord& s = e.st.input.sliders[static_cast<size_t>(index)];
  Rect r = buttonRect(b);
  fillRect(layer, r, kTrackColour, kModeCopy);
  // A range of at least 1 keeps the division defined when maximum is not above minimum.
  int32_t range = std::max(1, s.maximum - s.minimum);
  int32_t at = s.value - s.minimum;
  if (b.rectH > b.rectW) {
    // Taller than wide means vertical with the minimum at the bottom, e.g. height 108, range 100,
    // at 50: the knob's top is 50 + 8 rows above the bottom.
    int32_t y = r.bottom - at * (b.rectH - kKnobWidth) / range - kKnobWidth;
    fillRect(layer, Rect{r.left, y, r.right, y + kKnobWidth}, kKnobColour, kModeCopy);
  } else {
    // The knob's left edge travels from r.left to rectW - kKnobWidth in, e.g. width 108, range
    // 100, at 50: 50 pixels in.
    int32_t x = r.left + at * (b.rectW - kKnobWidth) / range;
    fillRect(layer, Rect{x, r.top, x + kKnobWidth, r.bottom}, kKnobColour, kModeCopy);
  }
}

void drawPicture(Engine& e, Surface& layer, const ScreenButton& b, int state) {
  Surface sheet;
  if (e.st.input.hooks.buttonSheet != nullptr) sheet = e.st.input.hooks.buttonSheet(e);
  // Without a sheet (no hook, or it returns an empty one) each state is a flat colour from
  // kPlainLooks.
  if (sheet.empty()) {
    fillRect(layer, drawRect(b), kPlainLooks[state], kModeCopy);
    return;
  }
  int32_t x = b.srcX + b.width * state;
  blit(e.st.graphics, layer, Point{b.destX, b.destY}, sheet,
       Rect{x, b.srcY, x + b.width, b.srcY + b.height}, kModeCopy);
}

void drawLabel(Engine& e, Surface& layer, int index) {
  const ScreenButton& b = e.st.input.buttons[static_cast<size_t>(index)];
  auto draw = e.st.input.hooks.drawLabelText;
  const std::string& text = e.st.input.buttonText[static_cast<size_t>(index)];
  if (draw == nullptr || text.empty()) return;
  // Centred on the assumption of 12 pixels a byte and 24 rows of height.
  int32_t textWidth = static_cast<int32_t>(text.size()) * 12;
  draw(e, layer, text, b.rectX + (b.rectW - textWidth) / 2, b.rectY + (b.rectH - 24) / 2,
       kLabelColour);
}

// The volume a slider sets, named above it; redrawn whenever its value changes.
void drawVolumeLabel(Engine& e, int index, bool present) {
  const InputState& in = e.st.input;
  const ScreenButton& b = in.buttons[static_cast<size_t>(index)];
  const SliderRecord& s = in.sliders[static_cast<size_t>(index)];
  // Only sliders bound by bindVolumeSlider carry a label.
  if (b.type != kButtonSlider || s.volumeFlag == 0) return;
  Surface layer = layerSurface(e);
  Rect r = volumeLabelRect(b.rectX, b.rectY);
  // Cleared first so the old value's text does not show through the new one.
  clearRect(layer, r);
  if (in.hooks.drawLabelText != nullptr)
    in.hooks.drawLabelText(e, layer, volumeLabelText(s.channel, s.value), r.left, r.top,
                           kLabelColour);
  if (present) presentRectOf(e, r, true);
}

bool selectable(Engine& e, int i) {
  const ScreenButton& b = e.st.input.buttons[static_cast<size_t>(i)];
  // Free slots and picture-only and label buttons never take the pointer; hint-only ones do so
  // only when the hint setting is 1 or 2.
  if (b.type == kButtonFree || b.type == kButtonPictureOnly || b.type == kButtonLabel) return false;
  if ((b.flags & kButtonInactive) != 0) return false;
  bool hintMode = e.st.persist.config.hint == 1 || e.st.persist.config.hint == 2;
  return (b.flags & kButtonHintOnly) == 0 || hintMode;
}

// The last button in index order under the point; -1 when none or not selectable.
int buttonAt(Engine& e, int x, int y) {
  bool hintMode = e.st.persist.config.hint == 1 || e.st.persist.config.hint == 2;
  for (int i = kScreenButtonCount - 1; i >= 0; --i) {
    const ScreenButton& b = e.st.input.buttons[static_cast<size_t>(i)];
    if (b.type == kButtonFree || b.type == kButtonPictureOnly || b.type == kButtonLabel) continue;
    if ((b.flags & kButtonHintOnly) != 0 && !hintMode) continue;
    Rect r = buttonRect(b);
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
    // The topmost button that passes the type and hint tests decides, so an inactive one there
    // gives -1 instead of letting a button beneath take the point.
    return selectable(e, i) ? i : -1;
  }
  return -1;
}

int nextSelectable(Engine& e, int from, int direction) {
  for (int n = 1; n <= kScreenButtonCount; ++n) {
    // The double modulo wraps both ways, e.g. from 0 going back reaches kScreenButtonCount - 1;
    // when nothing else is selectable the result is from itself.
    int i = ((from + direction * n) % kScreenButtonCount + kScreenButtonCount) % kScreenButtonCount;
    if (selectable(e, i)) return i;
  }
  return from;
}

constexpr int32_t kPreviewW = 160, kPreviewH = 120, kPreviewSlots = 10;

// The save-slot thumbnail a hovered or pressed picture button shows: slot `slot` of the list
// strip copied opaque into the buttons' layer at `at`; slot -1 takes the shown one away, so the
// screen beneath shows again.
void showSlotPreview(Engine& e, int slot, Point at) {
  InputState& in = e.st.input;
  // preview_shown is slot + 1 while a thumbnail shows and 0 or less otherwise; the same slot at
  // the same place needs no redraw.
  if (slot + 1 == in.preview_shown && at.x == in.previewAt.x && at.y == in.previewAt.y) return;
  Surface layer = layerSurface(e);
  if (in.preview_shown > 0) {
    Rect old{in.previewAt.x, in.previewAt.y, in.previewAt.x + kPreviewW,
             in.previewAt.y + kPreviewH};
    clearRect(layer, old);
    presentRectOf(e, old, true);
  }
  in.preview_shown = -1;
  Surface strip = bufferSurface(e.st.graphics, kSvListBuf);
  // An out-of-range slot or a missing list strip leaves no preview after the old one is removed.
  if (slot < 0 || slot >= kPreviewSlots || strip.empty()) return;
  for (int32_t y = 0; y < kPreviewH; ++y) {
    for (int32_t x = 0; x < kPreviewW; ++x) {
      const int32_t lx = at.x + x, ly = at.y + y;
      if (lx < 0 || ly < 0 || lx >= layer.width || ly >= layer.height) continue;
      // Thumbnails lie side by side in the strip, slot n from n x 160 pixels in; the copy forces
      // alpha opaque.
      const uint8_t* from = pixelOf(strip, slot * kPreviewW + x, y);
      uint8_t* to = pixelOf(layer, lx, ly);
      to[0] = from[0], to[1] = from[1], to[2] = from[2], to[3] = 0xFF;
    }
  }
  in.buttonLayerShown = true;
  in.preview_shown = slot + 1;
  in.previewAt = at;
  presentRectOf(e, Rect{at.x, at.y, at.x + kPreviewW, at.y + kPreviewH}, true);
}

void previewFor(Engine& e, int item) {
  const InputState& in = e.st.input;
  int slot = -1;
  Point at{0, 0};
  if (item >= 0) {
    const ScreenButton& b = in.buttons[static_cast<size_t>(item)];
    const ThumbnailRecord& t = in.thumbnails[static_cast<size_t>(item)];
    bool picture = b.type == kButtonPicture || b.type == kButtonNoPress;
    // Only picture buttons with a thumbnail index show a preview; any other item removes it.
    if (picture && t.index >= 0) slot = t.index, at = Point{t.x, t.y};
  }
  showSlotPreview(e, slot, at);
}

struct Selection {
  Engine& e;
  int keep;
  bool cancellable;
  int drawn = -1;
  int drawnState = kStateNormal;

  InputState& in() { return e.st.input; }

  // Redraws the earlier button as normal and the new one in its state, then presents the union of
  // both rectangles once.
  void show(int index, int state) {
    if (index == drawn && state == drawnState) return;
    Rect area{0, 0, 0, 0};
    auto add = [&area](Rect r) {
      if (area.empty())
        area = r;
      else
        area = Rect{std::min(area.left, r.left), std::min(area.top, r.top),
                    std::max(area.right, r.right), std::max(area.bottom, r.bottom)};
    };
    if (drawn >= 0 && drawn != index) {
      drawScreenButton(e, drawn, kStateNormal);
      add(drawRect(in().buttons[static_cast<size_t>(drawn)]));
    }
    if (index >= 0) {
      drawScreenButton(e, index, state);
      add(drawRect(in().buttons[static_cast<size_t>(index)]));
    }
    drawn = index;
    drawnState = state;
    in().hoveredButton = index;
    if (!area.empty()) presentRectOf(e, area, true);
    previewFor(e, index);
  }

  // Keys move the pointer to the target's centre rather than choosing it, so the following hover()
  // picks the button up; stepping back starts at 0 when nothing is hovered.
  void keyboard() {
    int from = in().hoveredButton;
    int target = from;
    for (int key : {vk::kUp, vk::kLeft, vk::kNumpad0 + 8, vk::kNumpad0 + 4})
      if (keyPressed(e, key)) target = nextSelectable(e, from < 0 ? 0 : from, -1);
    for (int key : {vk::kDown, vk::kRight, vk::kNumpad0 + 2, vk::kNumpad0 + 6})
      if (keyPressed(e, key)) target = nextSelectable(e, from, 1);
    if (target == from || target < 0 || !selectable(e, target)) return;
    const ScreenButton& b = in().buttons[static_cast<size_t>(target)];
    in().mouseX = b.rectX + b.rectW / 2;
    in().mouseY = b.rectY + b.rectH / 2;
  }

  int hover() {
    int item = buttonAt(e, in().mouseX, in().mouseY);
    // NoPress buttons keep the hover look while held.
    bool pressed = item >= 0 && in().leftDown &&
                   in().buttons[static_cast<size_t>(item)].type != kButtonNoPress;
    show(item, item < 0 ? kStateNormal : (pressed ? kStatePressed : kStateHover));
    return item;
  }

  void updateCounters() {
    InputState& s = in();
    // left_clicks counts edges: 0 to 1 when seen up, 1 to 2 on press, 2 to 3 on release; above 2
    // is a click, so a press held from before the selection cannot complete one.
    if (s.left_clicks <= 2) {
      if (s.left_clicks % 2 == 0 && !s.leftDown)
        s.left_clicks += 1;
      else if (s.left_clicks % 2 == 1 && s.leftDown)
        s.left_clicks += 1;
    }
    // Outside every hit zone with the button up, both counters start again.
    if (s.hit_zone == -1 && !s.leftDown) s.left_clicks = s.right_clicks = 0;
  }

  int choose(int item, bool byMouse) {
    // A mouse choice has already drawn the pressed look while held; a key choice draws it now,
    // except on NoPress buttons.
    if (!byMouse && in().buttons[static_cast<size_t>(item)].type != kButtonNoPress)
      show(item, kStatePressed);
    return item;
  }

  int clicks(int item) {
    InputState& s = in();
    updateCounters();
    bool sliderHovered = item >= 0 && s.buttons[static_cast<size_t>(item)].type == kButtonSlider;
    // A press on a slider starts a drag instead of a click, keeping the starting value for a
    // right-button cancel.
    if (sliderHovered && s.leftDown && s.dragging < 0) {
      s.dragging = item;
      s.dragStartValue = s.sliders[static_cast<size_t>(item)].value;
      return kNoResult;
    }
    bool mouseClick = s.left_clicks > 2;
    bool keyClick = s.enter_held || s.space_held;
    if (mouseClick) s.left_clicks = 0;
    if (mouseClick || keyClick) {
      s.click_flag = s.enter_held = s.space_held = false;
      // A click or key on no button stops skip and auto mode instead.
      if (item >= 0) return choose(item, mouseClick);
      stopSkip(e);
      stopAuto(e);
    }
    if (s.cancel_held || s.esc_held) {
      s.cancel_held = s.esc_held = false;
      s.right_clicks = 0;
      // A cancellable selection returns keep; otherwise mouse setting 3 hides the windows until
      // input and 4 minimises.
      if (cancellable) return keep;
      int mouse = e.st.persist.config.mouse;
      if (mouse == 3) hideWindowsUntilInput(e);
      if (mouse == 4) minimiseWindow(e);
    }
    return kNoResult;
  }

  int drag() {
    InputState& s = in();
    auto index = static_cast<size_t>(s.dragging);
    SliderRecord& slider = s.sliders[index];
    // The right button during a drag restores the value the drag started from.
    if (s.rightDown) {
      setSlider(s.dragging, s.dragStartValue);
      return endDrag();
    }
    if (!s.leftDown) return endDrag();
    setSlider(s.dragging, sliderValueAt(e, s.dragging, s.mouseX, s.mouseY));
    (void)slider;
    return kNoResult;
  }

  void setSlider(int index, int32_t value) {
    SliderRecord& slider = in().sliders[static_cast<size_t>(index)];
    // An unchanged value skips the redraw and the volume call, so a still pointer during a drag
    // costs nothing.
    if (slider.value == value) return;
    slider.value = value;
    drawScreenButton(e, index, kStateNormal);
    presentRectOf(e, buttonRect(in().buttons[static_cast<size_t>(index)]), true);
    if (slider.volumeFlag == 0) return;
    if (in().hooks.setVolume != nullptr) in().hooks.setVolume(e, slider.channel, value);
    drawVolumeLabel(e, index, true);
  }

  int endDrag() {
    int index = in().dragging;
    in().dragging = -1;
    // While the drag lasted the music played unhalved; now the half-volume rule holds again.
    const SliderRecord& slider = in().sliders[static_cast<size_t>(index)];
    constexpr int kMasterChannel = 0, kMusicChannel = 1;
    bool musicAffected = slider.channel == kMasterChannel || slider.channel == kMusicChannel;
    if (slider.volumeFlag != 0 && musicAffected && in().hooks.musicVolumeAgain != nullptr)
      in().hooks.musicVolumeAgain(e);
    cancelTooltip(e, true);
    flushMouseInput(e);
    // Zeroed so the release that ended the drag does not go on to count as a click.
    in().left_clicks = 0;
    return index;
  }

  int pass() {
    int result = kNoResult;
    // A drag takes all input; otherwise input is read only while the window is active and no
    // message box is open.
    if (in().dragging >= 0) {
      result = drag();
    } else if (windowActive(e) && !in().messageBoxOpen) {
      keyboard();
      result = clicks(hover());
    }
    return result;
  }
};

}  // namespace

void drawScreenButton(Engine& e, int index, int state) {
  if (!validIndex(index)) return;
  const ScreenButton& b = e.st.input.buttons[static_cast<size_t>(index)];
  Surface layer = layerSurface(e);
  e.st.input.buttonLayerShown = true;
  // Cleared first so transparent parts of the new look do not keep the old one.
  clearRect(layer, drawRect(b));
  switch (b.type) {
    case kButtonPicture:
    case kButtonNoPress:
    case kButtonPictureOnly:
      drawPicture(e, layer, b, (b.flags & kButtonInactive) != 0 ? kStateInactive : state);
      break;
    case kButtonSlider:
      drawSlider(e, layer, index);
      break;
    case kButtonLabel:
      drawLabel(e, layer, index);
      break;
    default:
      break;
  }
}

void defineButton(Engine& e, int index, int type, bool active, const ButtonValues& values,
                  const std::string& label) {
  if (!validIndex(index)) return;
  InputState& in = e.st.input;
  auto i = static_cast<size_t>(index);
  const int32_t* v = values.v;
  ScreenButton b;
  b.type = type;
  b.flags = active ? 0 : kButtonInactive;
  b.rectX = b.destX = v[0];
  b.rectY = b.destY = v[1];
  b.rectW = b.width = v[2];
  b.rectH = b.height = v[3];
  // For a slider the fifth value is its starting value, not a sheet row.
  b.srcY = type == kButtonSlider ? 0 : v[4];
  in.buttons[i] = b;
  if (type == kButtonSlider) {
    in.sliders[i] = SliderRecord{v[4], v[5], v[6], 0, 0};
    // The bounds may come in either order, e.g. 150 with bounds 100 and 0 becomes 100.
    in.sliders[i].value = std::clamp(v[4], std::min(v[5], v[6]), std::max(v[5], v[6]));
  }
  if (type == kButtonPictureOnly) in.thumbnails[i].index = -1;
  std::string text = label;
  if (!text.empty() && in.hooks.expandText != nullptr) text = in.hooks.expandText(e, text);
  if (text.size() > kLabelBytes) text.resize(kLabelBytes);
  in.buttonText[i] = text;
  drawScreenButton(e, index, active ? kStateNormal : kStateInactive);
  presentRectOf(e, drawRect(b), true);
}

void bindVolumeSlider(Engine& e, int index, int channel) {
  // Only channels 0 to 7 and only slider buttons can be bound.
  if (!validIndex(index) || channel < 0 || channel >= kVolumeChannels) return;
  InputState& in = e.st.input;
  if (in.buttons[static_cast<size_t>(index)].type != kButtonSlider) return;
  SliderRecord& s = in.sliders[static_cast<size_t>(index)];
  s.volumeFlag = 1;
  s.channel = channel;
  drawVolumeLabel(e, index, true);
}

int32_t sliderValue(Engine& e, int index) {
  if (!validIndex(index)) return 0;
  const InputState& in = e.st.input;
  if (in.buttons[static_cast<size_t>(index)].type != kButtonSlider) return 0;
  return in.sliders[static_cast<size_t>(index)].value;
}

int32_t sliderValueAt(Engine& e, int index, int x, int y) {
  const ScreenButton& b = e.st.input.buttons[static_cast<size_t>(index)];
  const SliderRecord& s = e.st.input.sliders[static_cast<size_t>(index)];
  // 64 bits so that span times a pixel distance cannot overflow.
  int64_t span = s.maximum - s.minimum, v;
  if (b.rectH > b.rectW)
    v = s.minimum + span * (b.rectY + b.rectH - y) / std::max(1, b.rectH);
  else
    v = s.minimum + span * (x - b.rectX) / std::max(1, b.rectW);
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::min(s.minimum, s.maximum), std::max(s.minimum, s.maximum)));
}

void clearButtons(Engine& e, int keep) {
  InputState& in = e.st.input;
  // keep of 0 or less clears every button, so the preview goes as well.
  if (keep <= 0) showSlotPreview(e, -1, Point{});  // the screen that showed it is gone
  Surface layer = layerSurface(e);
  // Buttons below keep stay, both on screen and in the arrays.
  for (int i = std::max(0, keep); i < kScreenButtonCount; ++i) {
    auto k = static_cast<size_t>(i);
    if (in.buttons[k].type != kButtonFree) {
      Rect r = drawRect(in.buttons[k]);
      clearRect(layer, r);
      presentRectOf(e, r, false);
    }
    if (in.buttons[k].type == kButtonSlider && in.sliders[k].volumeFlag != 0) {
      Rect label = volumeLabelRect(in.buttons[k].rectX, in.buttons[k].rectY);
      clearRect(layer, label);
      presentRectOf(e, label, false);
    }
    in.buttons[k] = ScreenButton{};
    in.sliders[k] = SliderRecord{};
    in.thumbnails[k] = ThumbnailRecord{};
    in.buttonText[k].clear();
  }
  // After clearing, a layer left empty is given back.
  releaseClearLayer(in);
}

int runButtons(Engine& e, int keep, bool keepMessageNumber, bool cancellable, int messageNumber,
               bool allowHint) {
  InputState& in = e.st.input;
  // A selection has no hint item of its own (that is the choice box's); its hint-only buttons
  // follow the "hint" setting whichever command asked.
  (void)allowHint;
  // The screen's own number becomes the position its read mark is set at.
  if (e.st.vm.extrasMode == 0 && !keepMessageNumber && messageNumber != 0)
    e.st.vm.currentLabel = static_cast<int16_t>(messageNumber);
  clearButtons(e, keep);
  if (in.hooks.clearPendingLines != nullptr) in.hooks.clearPendingLines(e);
  // The selection owns the screen: the message windows go and their page is cleared.
  bool windowsShown = isWindowVisible(e, -1);
  hideWindow(e, -1);
  clearPage(e, false);
  if (windowsShown) presentScreen(e);
  in.cancel_held = in.click_flag = false;
  in.left_clicks = in.right_clicks = 0;
  in.keyPressedSince.reset();
  in.selectionMode = kSelectButtons;
  releaseSceneWorkMemory(e);
  Selection sel{e, keep, cancellable};
  int result = kNoResult;
  IdleWait idle{e};
  while (result == kNoResult) {
    idle.sleep();
    result = sel.pass();
    if (result != kNoResult) break;
    // pumpStep returning 0, the game ending or an interrupt ends the loop with -1, which comes
    // back as 0.
    if (pumpStep(e) == 0 || e.st.shell.runState == kEnding || takeInterrupt(e)) {
      result = -1;
    } else if (in.modeSwitchResult >= 0) {
      // A mode switch elsewhere can answer the selection with its own result.
      result = in.modeSwitchResult;
    } else {
      // Like every other wait, the selection keeps the screen alive: a title's animation runs
      // while the player chooses.
      runStageStep(e, true);
    }
  }
  in.modeSwitchResult = -1;
  in.selectionMode = kSelectNone;
  in.hoveredButton = -1;
  if (result < 0) return 0;
  int block = e.st.vm.currentScenario;
  // On the load and save screens the chosen button keeps its pressed look; elsewhere it is redrawn
  // normal.
  if (block != kLoadScreen && block != kSaveScreen) {
    drawScreenButton(e, result, kStateNormal);
    presentRectOf(e, drawRect(in.buttons[static_cast<size_t>(result)]), true);
  }
  return result;
}

void composeButtons(Engine& e, Surface& target, const Rect& clip) {
  InputState& in = e.st.input;
  // Nothing is composed while the layer is unmarked, given back, or the log view is open.
  if (!in.buttonLayerShown || in.buttonLayer.empty() || logViewOpen(e)) return;
  Surface layer = layerSurface(e);
  // Blended, so the layer's transparent pixels leave the picture beneath.
  blitClipped(e.st.graphics, target, Point{0, 0}, layer, wholeRect(layer), kModeBlend, clip);
}

}  // namespace pendrelo
