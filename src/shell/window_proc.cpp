#include "shell/window_proc.h"

#include "core/engine.h"
#include "core/menus.h"
#include "core/window_modes.h"
#include "graphics/compose.h"
#include "graphics/scroll.h"
#include "graphics/transition.h"
#include "input/click_wait.h"
#include "input/flags.h"
#include "input/message_box.h"
#include "input/skip.h"
#include "input/window_input.h"
#include "movie/movie.h"
#include "screens/system_buttons.h"
#include "shell/screenshot.h"
#include "shell/session.h"
#include "sound/sound.h"
#include "text/log_view.h"

namespace pendrelo {
namespace {

using host::MsgKind;

constexpr int32_t kLogScrollRepeat = 1128;

// The log view's scroll bar steps by a message of its own, posted on every frame tick while a
// drag or an arrow's repeat goes on; the pump takes it before older messages. Re-posting it
// from its own handler would keep the pointer's messages from ever being taken.
void postLogScrollRepeat(Engine& e) {
  if (!logScrolling(e)) return;
  host::Message repeat;
  repeat.kind = MsgKind::User;
  repeat.code = kLogScrollRepeat;
  e.host.postMessage(repeat);
}

// The keys of the menu bar's top-level mnemonics (Alt+C, E, H, L, S).
bool menuMnemonic(int32_t key) {
  return key == 'C' || key == 'E' || key == 'H' || key == 'L' || key == 'S';
}

void onSysKeyDown(Engine& e, const host::Message& m) {
  ShellState& s = e.st.shell;
  if (!s.minimised && !s.demoSection) {
    if (m.code == host::vk::kF4) {
      host::Message close;
      close.kind = MsgKind::Close;
      e.host.postMessage(close);
      return;
    }
    if (m.code == host::vk::kReturn && m.param == 0) {
      toggleFullScreen(e);
      return;
    }
    if (menuMnemonic(m.code) && s.fullScreen && e.st.input.box.box_mode != 2 && !s.menuBarShown) {
      e.host.showMenuStrip(true);
      s.menuBarShown = true;
      drawMenuBar(e);
    }
  }
  clearFlagsForMenu(e);
}

void onMinimised(Engine& e) {
  cancelTooltip(e, true);
  e.st.shell.minimised = true;
  e.st.input.skip_mode = false;
  soundOnMinimise(e);
  updateSystemButtons(e);
}

// The maximise box asks for full screen instead; the click that pressed it is no game click.
void onMaximised(Engine& e) {
  InputState& in = e.st.input;
  in.ignore_next_click = true;
  e.host.restoreWindow();
  enterFullScreen(e);
  in.cancel_held = false;
  in.click_flag = false;
  e.host.dropQueuedMouseInput();
}

void onQueryOpen(Engine& e) {
  e.st.shell.minimised = false;
  restartAutoDeadline(e);
  soundOnRestore(e, true);
  updateSystemButtons(e);
}

void onAppDeactivate(Engine& e) {
  const ShellState& s = e.st.shell;
  // One monitor is assumed: the host cannot tell whether the player went to another screen.
  if (s.fullScreen && s.inGame && s.runState == kRunning && s.windows_hidden == 0 && !s.demoSection)
    postOwnModeMessage(e, kOwnMinimise);
}

void onPointerMove(Engine& e, const host::Message& m) {
  fullScreenMenuStrip(e, m.param != 0);
  if (e.st.input.box.box_mode == 0) setCursor(e);
}

// A greyed item cannot be chosen, whichever carrier drew the bar.
void onCommand(Engine& e, int32_t command) {
  ShellState& s = e.st.shell;
  // In full screen the strip that carried the menu goes once an item is chosen.
  if (s.fullScreen && s.menuBarShown) {
    e.host.showMenuStrip(false);
    s.menuBarShown = false;
  }
  if (menuItemEnabled(e, command)) {
    int mouse = e.st.persist.config.mouse;
    if (mouse == 2 || mouse == 5) e.st.input.cancel_held = e.st.input.click_flag = false;
    menuCommand(e, command);
  }
  // menuCommand starts from cleared flags, so a click now is the one "設定" sets to finish
  // the typing; clearing it here would make that command do nothing at all.
  bool finishTyping = e.st.input.click_flag;
  clearFlagsForMenu(e);
  e.st.input.click_flag = finishTyping;
}

void onActivate(Engine& e) {
  ShellState& s = e.st.shell;
  if (s.runState != kConfirming)
    e.host.invalidate({0, 0, host::kPictureWidth, host::kPictureHeight});
  if (s.windows_hidden == 1 && s.fullScreen) {
    postOwnModeMessage(e, kOwnRestore);
  } else if (s.fullScreen) {
    e.host.raiseWindow();
  }
  drawMenuBar(e);
}

// While a movie plays its layer takes the pointer: a left press reaches the game as a click,
// a right release asks to skip the movie, a move may bring the full-screen menu strip. True
// when the message was the movie's.
bool movieLayerMouse(Engine& e, const host::Message& m) {
  if (!e.st.movie.moviePlaying) return false;
  switch (m.kind) {
    case MsgKind::LButtonDown:
      e.st.input.click_flag = true;
      return true;
    case MsgKind::RButtonUp:
      movieRightClick(e);
      return true;
    case MsgKind::MouseMove:
      fullScreenMenuStrip(e, m.param != 0);
      return true;
    case MsgKind::LButtonUp:
    case MsgKind::RButtonDown:
      return true;
    default:
      return false;
  }
}

}  // namespace

void updateWindow(Engine& e) {
  host::Message paint;
  paint.kind = MsgKind::Paint;
  if (e.host.takeInvalidRect(paint.rect)) windowProc(e, paint);
}

void frameTimer(Engine& e) {
  e.st.shell.ticks += 1;
  quakeTick(e);
  blinkWaitCursor(e);
  tooltipTick(e);
  postLogScrollRepeat(e);
}

intptr_t windowProc(Engine& e, const host::Message& m) {
  ShellState& s = e.st.shell;
  decodeWheel(e, m);
  if (screenshotKey(e, m)) return 0;
  if (movieLayerMouse(e, m)) return 0;
  if (m.kind == MsgKind::KeyDown && s.demoSection && s.demoSkippable) s.skipRequest = true;
  if (m.kind == MsgKind::MouseMove) onPointerMove(e, m);
  if (inputMessage(e, m)) return 0;
  switch (m.kind) {
    case MsgKind::Destroy: {
      movieStop(e);
      host::Message quit;
      quit.kind = MsgKind::Quit;
      e.host.postMessage(quit);
      return 0;
    }
    case MsgKind::Close:
      // With no other request waiting this asks to quit; the pump step confirms it.
      s.runState = kConfirming;
      return 0;
    case MsgKind::Move: {
      Config& c = e.st.persist.config;
      c.winxm = c.winx = m.x;
      c.winym = c.winy = m.y;
      return 0;
    }
    case MsgKind::SizeMinimised:
      moviePause(e);
      onMinimised(e);
      return 0;
    case MsgKind::SizeMaximised:
      onMaximised(e);
      return 0;
    case MsgKind::QueryOpen:
      onQueryOpen(e);
      moviePause(e);  // the restore that follows resumes it
      return 1;
    case MsgKind::SizeRestored:
      movieResume(e);
      return 0;
    case MsgKind::MovieNotify:
      movieEvents(e);
      return 0;
    case MsgKind::Activate:
      onActivate(e);
      return 0;
    case MsgKind::Deactivate:
      cancelTooltip(e, true);
      return 0;
    case MsgKind::AppDeactivate:
      onAppDeactivate(e);
      return 0;
    case MsgKind::KillFocus:
      clearKeyFlags(e);
      return 0;
    case MsgKind::Paint:
      if (!e.st.movie.moviePlaying) paintWindow(e, m.rect);
      return 0;
    case MsgKind::Timer:
      if (m.code == kFrameTimerId) frameTimer(e);
      if (m.code == kScrollTimerId) scrollTimerTick(e);
      return 0;
    case MsgKind::SysKeyDown:
      onSysKeyDown(e, m);
      return 0;
    case MsgKind::SysKeyUp:
      clearFlagsForMenu(e);
      return 0;
    case MsgKind::Command:
      onCommand(e, m.code);
      return 1;
    case MsgKind::Session:
      sessionChange(e, m.code);
      return 0;
    case MsgKind::User:
      if (m.code == kLogScrollRepeat) logScrollStep(e);
      if (m.code == kOwnRestore || m.code == kOwnMinimise) ownModeMessage(e, m);
      return 0;
    default:
      return 0;
  }
}

}  // namespace pendrelo
