// Switching between the window and full screen, the full-screen menu strip, the minimise and
// restore of full screen (messages 1126 and 1127), and the cursor.
#include "core/window_modes.h"

#include "core/engine.h"
#include "core/menus.h"
#include "input/message_box.h"
#include "vm/system_screen.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

constexpr int kFullScreenResult = 9, kWindowResult = 10;
constexpr int kSwitchResultWord = 10;
constexpr uint16_t kSwitchResultMask = 0xF000;

// The configuration screen lays its controls out again after a switch it did not ask for.
void endConfigSelection(Engine& e, int result) {
  InputState& in = e.st.input;
  if (e.st.vm.currentScenario != kConfigScreenBlock || in.selectionMode != kSelectButtons) return;
  in.modeSwitchResult = result;
  writeField(e, kSwitchResultWord, kSwitchResultMask, 1);
}

void centrePointer(Engine& e) {
  e.host.warpPointer(e.st.shell.clientWidth / 2, e.st.shell.clientHeight / 2);
}

}  // namespace

bool enterFullScreen(Engine& e) {
  ShellState& s = e.st.shell;
  Config& c = e.st.persist.config;
  if (s.fullScreen) return true;
  // The windowed place is remembered apart: in full screen the window sits at the screen's
  // corner and its moves would overwrite it.
  c.bakwinxm = c.winxm;
  c.bakwinym = c.winym;
  s.windows_hidden = 1;
  if (!e.host.setFullScreen(true, c.winxm, c.winym)) {
    s.windows_hidden = 0;
    return false;
  }
  s.menuBarShown = false;
  e.host.showMenuStrip(false);
  if (s.pictureView || s.demoSection) showCursor(e, false);
  e.host.raiseWindow();
  s.windows_hidden = 0;
  centrePointer(e);
  s.fullScreen = true;
  endConfigSelection(e, kFullScreenResult);
  return true;
}

bool leaveFullScreen(Engine& e) {
  ShellState& s = e.st.shell;
  Config& c = e.st.persist.config;
  if (!s.fullScreen) return true;
  s.fullScreen = false;
  s.windows_hidden = 1;
  if (!e.host.setFullScreen(false, c.bakwinxm, c.bakwinym)) {
    s.fullScreen = true;
    s.windows_hidden = 0;
    return false;
  }
  c.winxm = c.winx = c.bakwinxm;
  c.winym = c.winy = c.bakwinym;
  e.host.showMenuStrip(false);
  s.menuBarShown = true;
  drawMenuBar(e);
  centrePointer(e);
  e.host.showWindow(true);
  showCursor(e, true);
  e.host.raiseWindow();
  s.windows_hidden = 0;
  endConfigSelection(e, kWindowResult);
  return true;
}

void toggleFullScreen(Engine& e) {
  if (e.st.shell.fullScreen)
    leaveFullScreen(e);
  else
    enterFullScreen(e);
}

void applyWindowMode(Engine& e) {
  ShellState& s = e.st.shell;
  // The desktop keeps its own depth (always true colour here), so there is no depth to warn of.
  if (s.fullScreen) {
    s.menuBarShown = false;
    Config& c = e.st.persist.config;
    if (!e.host.setFullScreen(true, c.winxm, c.winym)) s.fullScreen = false;
  }
  if (!s.fullScreen) {
    e.host.showMenuStrip(false);
    s.menuBarShown = true;
  }
  drawMenuBar(e);
}

void postOwnModeMessage(Engine& e, int32_t code) {
  e.st.shell.ownModeRequestMs = e.host.nowMs();
  host::Message m;
  m.kind = host::MsgKind::User;
  m.code = code;
  m.param = code == kOwnRestore ? 1 : 0;
  e.host.postMessage(m);
}

void ownModeMessage(Engine& e, const host::Message& m) {
  ShellState& s = e.st.shell;
  s.windows_hidden = 2;
  // Until the request has settled it is asked again (the activation that follows a minimise
  // must not restore at once).
  if (e.host.nowMs() - s.ownModeRequestMs < kOwnModeSettleMs) {
    e.host.postMessage(m);
    return;
  }
  if (m.code == kOwnMinimise) {
    // The desktop's mode was never changed, so there is no mode to put back first.
    e.host.minimiseWindow();
    s.windows_hidden = 1;
    return;
  }
  cancelTooltip(e, true);
  e.host.restoreWindow();
  e.host.showWindow(true);
  s.windows_hidden = 0;
  e.host.raiseWindow();
}

void fullScreenMenuStrip(Engine& e, bool atTop) {
  ShellState& s = e.st.shell;
  const InputState& in = e.st.input;
  if (!s.fullScreen || in.box.box_mode == 2) return;
  if (s.menuBarShown) {
    e.host.showMenuStrip(false);
    s.menuBarShown = false;
    return;
  }
  bool choiceShown = in.choice.boxState == 0;
  // Over a movie the skip mode does not keep the strip away.
  bool busy = (in.skip_mode && !e.st.movie.moviePlaying) || in.leftDown || in.rightDown;
  if (atTop && !s.demoSection && s.windows_hidden == 0 && s.startMode == 0 &&
      e.st.graphics.displayState == 0 && (choiceShown || !busy)) {
    e.host.showMenuStrip(true);
    s.menuBarShown = true;
    drawMenuBar(e);
  }
}

void setCursor(Engine& e, int cursor) {
  using host::CursorShape;
  const InputState& in = e.st.input;
  CursorShape shape = CursorShape::Normal;
  if (cursor == kCursorWait)
    shape = CursorShape::Wait;
  else if (in.skip_mode)
    shape = CursorShape::Skip;
  else if (in.auto_mode)
    shape = CursorShape::Auto;
  e.st.shell.cursor = shape;
  e.host.setCursor(shape);
}

void showCursor(Engine& e, bool show) {
  e.st.shell.cursorVisible = show;
  e.host.showCursor(show);
}

}  // namespace pendrelo
