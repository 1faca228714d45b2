/*
 * Runs the message window's system buttons: a table places each button per window class, hit tests
 * read the alpha of the window frame, and the enable rules read VM, input and text state.
 * updateSystemButtons tracks the hovered button in ScreensState and presents the button rects when
 * the hover, the press or the top window changes. clickSystemButton acts on a release, and
 * drawSystemButtons picks each button's cell from the system-parts sheet by its state.
 */
#include "screens/system_buttons.h"

#include <algorithm>

#include "core/engine.h"
#include "graphics/compose.h"
#include "graphics/primitives.h"
#include "input/key_waits.h"
#include "input/message_box.h"
#include "input/skip.h"
#include "text/log_store.h"
#include "text/log_view.h"
#include "text/message_window.h"
#include "vm/system_screen.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

enum ButtonRole { kSkip, kAuto, kLog, kVoice, kSave, kLoad, kConfig, kHide };
constexpr int kVoiceChannel = 1;
constexpr int kSkipTooltipOn = 41, kSkipTooltipOff = 42;

// clang-format off
constexpr std::array<SystemButtonPlace, 13> kPlaces = {{
    {0, {457, 23}, 0, 42},   {1, {499, 23}, 40, 45},  {2, {541, 23}, 80, 47},
    {3, {583, 23}, 120, 46}, {4, {625, 23}, 160, 50}, {5, {667, 23}, 200, 4},
    {6, {709, 23}, 240, 7},  {7, {751, 23}, 280, 40},
    {10, {499, 23}, 0, 42},  {11, {541, 23}, 40, 45}, {12, {583, 23}, 80, 47},
    {13, {625, 23}, 120, 46}, {14, {667, 23}, 160, 40},
}};
// clang-format on

// Class 1 has no save, load or configuration buttons: its ids skip from voice to hide.
ButtonRole roleOf(int id) {
  // Example: id 12 maps to kLog (12 - 10 = 2), while id 14 would map to kSave, so it is mapped to
  // kHide explicitly.
  if (id >= 10) return id == 14 ? kHide : static_cast<ButtonRole>(id - 10);
  return static_cast<ButtonRole>(id);
}

const SystemButtonPlace* placeOf(int id) {
  for (const SystemButtonPlace& p : kPlaces)
    if (p.id == id) return &p;
  return nullptr;
}

Rect buttonRect(const MessageWindow& w, const SystemButtonPlace& p) {
  int x = w.pos.x + p.pos.x, y = w.pos.y + p.pos.y;
  // Right and bottom are exclusive, matching contains.
  return Rect{x, y, x + kSystemButtonWidth, y + kSystemButtonHeight};
}

bool contains(const Rect& r, Point p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The buttons of a window's class, by the class's slice of the table.
template <typename Fn>
void forEachButton(const MessageWindow& w, Fn fn) {
  // A class owns the ids from firstButton up to firstButton + buttonCount - 1.
  const MessageWindowClass& c = windowClass(w.windowClass);
  for (const SystemButtonPlace& p : kPlaces)
    if (p.id >= c.firstButton && p.id < c.firstButton + c.buttonCount) fn(p);
}

bool selectionRuns(const Engine& e) {
  return e.st.input.selectionMode != kSelectNone;
}

bool skipHolds(Engine& e) {
  const InputState& in = e.st.input;
  // Holding the right button counts as skipping only when the mouse setting is 2.
  bool rightSkips = in.cancel_held && e.st.persist.config.mouse == 2;
  return in.skip_mode || in.ctrl_skip || e.st.vm.resume_to_mark || rightSkips;
}

bool voiceEnabled(Engine& e) {
  const auto& config = e.st.persist.config;
  // Bit 0 of scenario word 15 selects which voice setting applies.
  bool second = (e.st.vm.scenarioWords[15] & 1) != 0;
  if ((second ? config.voice2 : config.voice) == 0 || e.st.vm.lastVoice < 0) return false;
  bool read = !selectionRuns(e) && isTextRead(e);
  // While skipping, voice is off in skip mode, or for read text outside a selection.
  return !(skipHolds(e) && (e.st.input.skip_mode || read));
}

bool logHasEarlierPage(Engine& e) {
  const TextState& t = e.st.text;
  int start = t.windows[static_cast<size_t>(t.current_window)].pageStart;
  // A negative pageStart falls back to the log's write position as the starting point; the button
  // needs a page before it.
  return stepPage(t.log, start < 0 ? t.log.log_write : start, false) >= 0;
}

bool voicePlays(Engine& e) {
  const InputHooks& h = e.st.input.hooks;
  // Without the hook the voice never counts as playing, and a sound wait also keeps it from
  // counting.
  return h.channelPlayingOnce != nullptr && h.channelPlayingOnce(e, kVoiceChannel) &&
         !e.st.input.soundWait;
}

void pressVoice(Engine& e) {
  stopSkip(e);
  stopAuto(e);
  if (e.st.vm.lastVoice < 0) return;
  // The button toggles: it stops a playing voice, and otherwise replays the last one through the
  // hook and clears click_flag.
  if (voicePlays(e)) {
    stopVoice(e);
  } else if (auto replay = e.st.input.hooks.replayVoice) {
    replay(e);
    e.st.input.click_flag = false;
  }
}

void act(Engine& e, int id) {
  InputState& in = e.st.input;
  switch (roleOf(id)) {
    case kSkip:
      if (in.skip_mode) {
        setSkipMode(e, false);
      } else {
        stopAuto(e);
        setSkipMode(e, true);
      }
      break;
    case kAuto:
      setAutoMode(e, !in.auto_mode);
      break;
    case kLog:
      if (!e.st.text.message_in_progress) openLog(e);
      break;
    case kVoice:
      pressVoice(e);
      break;
    case kSave:
      openSystemScreen(e, kSaveScreenBlock);
      break;
    case kLoad:
      openSystemScreen(e, kLoadScreenBlock);
      break;
    case kConfig:
      openSystemScreen(e, kConfigScreenBlock);
      break;
    case kHide:
      hideWindowsUntilInput(e);
      break;
  }
}

void presentButtons(Engine& e) {
  const TextState& t = e.st.text;
  for (int index : t.visibleWindows) {
    const MessageWindow& w = t.windows[static_cast<size_t>(index)];
    forEachButton(w, [&](const SystemButtonPlace& p) {
      Rect r = buttonRect(w, p);
      // Every button of every visible window is presented, not only the buttons whose look
      // changed.
      presentRect(e, r.left, r.top, kSystemButtonWidth, kSystemButtonHeight, false);
    });
  }
}

}  // namespace

const std::array<SystemButtonPlace, 13>& systemButtonPlaces() {
  return kPlaces;
}

int systemButtonAt(Engine& e, Point point) {
  // In the log view the hit test belongs to the view, which returns its own part ids.
  if (logViewIsOpen(e)) return logLineAt(e, point);
  const TextState& t = e.st.text;
  int found = -1;
  for (int index : t.visibleWindows) {
    const MessageWindow& w = t.windows[static_cast<size_t>(index)];
    const Surface& frame = frameOf(e, w);
    forEachButton(w, [&](const SystemButtonPlace& p) {
      if (!contains(buttonRect(w, p), point)) return;
      Point local{point.x - w.pos.x, point.y - w.pos.y};
      bool insideFrame = local.x < frame.width && local.y < frame.height;
      // A transparent pixel of the frame is not a hit, and a later visible window overwrites the
      // result, so the topmost window wins.
      if (!frame.empty() && insideFrame && alphaAt(frame, local) > 0) found = p.id;
    });
  }
  return found;
}

bool systemButtonEnabled(Engine& e, int id) {
  const VmState& vm = e.st.vm;
  int block = vm.currentScenario;
  bool story = vm.extrasMode == 0 && !vm.resume_to_mark;
  switch (roleOf(id)) {
    case kSkip:
      // Skip is offered for read text, during a selection, or in extras mode while the log view is
      // closed.
      return selectionRuns(e) || isTextRead(e) || (vm.extrasMode != 0 && !logViewIsOpen(e));
    case kAuto:
    case kHide:
      return true;
    case kLog:
      return isWindowVisible(e, e.st.text.current_window) && !e.st.input.soundWait &&
             !e.st.input.skip_mode && logHasEarlierPage(e);
    case kVoice:
      return voiceEnabled(e);
    case kSave:
      // Save needs the story, no menu, and a scenario block other than 0 and other than the save
      // and configuration screens.
      return story && !vm.menuMode && block != 0 && block != kSaveScreenBlock &&
             block != kConfigScreenBlock;
    case kLoad:
      return story && block != kLoadScreenBlock && block != kConfigScreenBlock;
    case kConfig:
      return !e.st.input.messageBoxOpen && !vm.resume_to_mark && block != kConfigScreenBlock;
  }
  return false;
}

SystemButtonState systemButtonState(Engine& e, int id) {
  const InputState& in = e.st.input;
  // Priority: disabled first, then lit by an active mode or a playing voice, then hover; a hovered
  // button with the left button down shows the lit cell.
  if (!systemButtonEnabled(e, id)) return kButtonOff;
  ButtonRole role = roleOf(id);
  bool lit = (role == kSkip && in.skip_mode) || (role == kAuto && in.auto_mode) ||
             (role == kVoice && voicePlays(e));
  if (lit) return kButtonLit;
  if (id != e.st.screens.hovered_button) return kButtonNormal;
  return in.leftDown ? kButtonLit : kButtonHover;
}

void updateSystemButtons(Engine& e) {
  if (logViewIsOpen(e)) {
    logViewPointer(e);
    return;
  }
  ScreensState& s = e.st.screens;
  const TextState& t = e.st.text;
  if (t.visibleWindows.empty()) {
    s.hovered_button = -1;
    return;
  }
  const InputState& in = e.st.input;
  int id = systemButtonAt(e, Point{in.mouseX, in.mouseY});
  int top = t.visibleWindows.back();
  // Nothing changed: the same button, no press now or at the last drawing, and the same top
  // window. drawnPressed forces one more present after the release.
  if (id == s.hovered_button && !in.leftDown && !s.drawnPressed && top == s.last_top_window) return;
  s.hovered_button = id;
  s.last_top_window = top;
  s.drawnPressed = in.leftDown;
  presentButtons(e);
}

bool clickSystemButton(Engine& e) {
  if (logViewIsOpen(e)) return logViewRelease(e);
  InputState& in = e.st.input;
  int id = systemButtonAt(e, Point{in.mouseX, in.mouseY});
  e.st.screens.hovered_button = id;
  // A click off every button records -1 as hovered and leaves the click unhandled.
  if (id < 0) return false;
  if (!systemButtonEnabled(e, id)) {
    // A click on a disabled button is swallowed and ends skipping, unless a selection runs.
    in.click_flag = false;
    if (!selectionRuns(e)) stopSkip(e);
    return false;
  }
  cancelTooltip(e, false);
  act(e, id);
  // The action may change modes, so the hover state and the buttons are refreshed.
  updateSystemButtons(e);
  return true;
}

void drawSystemButtons(Engine& e, Surface& target, const Rect& clip) {
  const TextState& t = e.st.text;
  drawLogViewLayer(e, target, clip);
  const Surface& parts = t.systemParts;
  if (parts.empty()) return;
  for (int index : t.visibleWindows) {
    const MessageWindow& w = t.windows[static_cast<size_t>(index)];
    const Surface& frame = frameOf(e, w);
    if (frame.empty()) continue;
    forEachButton(w, [&](const SystemButtonPlace& p) {
      // The buttons belong to the window's picture: a frame too small for one leaves it out.
      if (p.pos.x + kSystemButtonWidth > frame.width ||
          p.pos.y + kSystemButtonHeight > frame.height)
        return;
      int state = systemButtonState(e, p.id);
      // The state selects the row: kButtonOff (3) takes y from 57 up to 76 of the sheet, at the
      // button's column.
      Rect cell{p.pictureX, state * kSystemButtonHeight, p.pictureX + kSystemButtonWidth,
                (state + 1) * kSystemButtonHeight};
      // A sheet smaller than the layout leaves the missing cells undrawn.
      if (cell.right > parts.width || cell.bottom > parts.height) return;
      Rect r = buttonRect(w, p);
      blitClipped(e.st.graphics, target, Point{r.left, r.top}, parts, cell, kModeBlend, clip);
    });
  }
}

int systemButtonTooltip(Engine& e, int id) {
  constexpr int kLogLineTooltip = 46;
  // Any id in the log view's line range shares one tooltip.
  if (id >= kLogLinePart && id < kScrollAbove) return kLogLineTooltip;
  const SystemButtonPlace* p = placeOf(id);
  if (p == nullptr || !systemButtonEnabled(e, id)) return -1;
  // Skip's tooltip follows the m_skip setting instead of the table.
  if (roleOf(id) == kSkip)
    return e.st.persist.config.m_skip != 0 ? kSkipTooltipOn : kSkipTooltipOff;
  return p->tooltip;
}

}  // namespace pendrelo
