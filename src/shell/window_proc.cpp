#include "shell/window_proc.h"

#include "core/engine.h"
#include "core/menus.h"
#include "graphics/compose.h"
#include "graphics/transition.h"
#include "input/click_wait.h"
#include "input/flags.h"
#include "input/message_box.h"
#include "input/window_input.h"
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

void onSysKeyDown(Engine& e, const host::Message& m) {
  ShellState& s = e.st.shell;
  if (!s.minimised && !s.demoSection && m.code == host::vk::kF4) {
    host::Message close;
    close.kind = MsgKind::Close;
    e.host.postMessage(close);
    return;
  }
  clearFlagsForMenu(e);
}

// A greyed item cannot be chosen, whichever carrier drew the bar.
void onCommand(Engine& e, int32_t command) {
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
  if (e.st.shell.runState != kConfirming)
    e.host.invalidate({0, 0, host::kPictureWidth, host::kPictureHeight});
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
  if (inputMessage(e, m)) return 0;
  switch (m.kind) {
    case MsgKind::Destroy: {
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
      s.minimised = true;
      soundOnMinimise(e);
      return 0;
    case MsgKind::SizeMaximised:
      e.st.input.ignore_next_click = true;
      e.st.input.cancel_held = false;
      e.st.input.click_flag = false;
      return 0;
    case MsgKind::QueryOpen:
      s.minimised = false;
      soundOnRestore(e, true);
      return 1;
    case MsgKind::Activate:
      onActivate(e);
      return 0;
    case MsgKind::KillFocus:
      clearKeyFlags(e);
      return 0;
    case MsgKind::Paint:
      paintWindow(e, m.rect);
      return 0;
    case MsgKind::Timer:
      if (m.code == kFrameTimerId) frameTimer(e);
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
    case MsgKind::User:
      if (m.code == kLogScrollRepeat) logScrollStep(e);
      return 0;
    default:
      return 0;
  }
}

}  // namespace pendrelo
