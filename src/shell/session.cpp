#include "shell/session.h"

#include "core/engine.h"
#include "core/window_modes.h"
#include "input/key_waits.h"
#include "input/message_box.h"
#include "input/skip.h"
#include "sound/sound.h"

namespace pendrelo {
namespace {

void sessionGone(Engine& e) {
  ShellState& s = e.st.shell;
  s.session_locked += 1;
  if (s.session_locked != 1) return;
  s.windows_hidden = 1;
  if (s.fullScreen) {
    // The display mode stays as it is: the desktop is not there to see it.
    e.host.minimiseWindow();
    return;
  }
  cancelTooltip(e, false);
  e.st.input.skip_mode = false;
  soundOnMinimise(e);
}

void sessionBack(Engine& e) {
  ShellState& s = e.st.shell;
  if (s.session_locked <= 0) return;
  s.session_locked -= 1;
  if (s.session_locked != 0) return;
  if (s.fullScreen) {
    postOwnModeMessage(e, kOwnRestore);
    return;
  }
  if (s.minimised) return;  // restoring the window brings the game back
  s.windows_hidden = 0;
  restartAutoDeadline(e);
  soundOnRestore(e, false);
}

}  // namespace

void sessionChange(Engine& e, int32_t code) {
  if (code == kSessionDisconnect || code == kSessionLock) sessionGone(e);
  if (code == kSessionConnect || code == kSessionUnlock) sessionBack(e);
}

}  // namespace pendrelo
