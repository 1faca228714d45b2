#include "core/pump.h"

#include <algorithm>

#include "core/engine.h"
#include "input/flags.h"
#include "movie/movie.h"
#include "shell/confirmation.h"
#include "shell/window_proc.h"

namespace pendrelo {
namespace {

constexpr int32_t kLogScrollRepeat = 1128;

// --run-ms: the run ends as on a confirmed quit once the clock reaches the limit.
bool runTimeIsUp(Engine& e) {
  if (!e.options.runMs || e.host.nowMs() < *e.options.runMs) return false;
  ShellState& s = e.st.shell;
  s.runState = kEnding;
  s.pendingRequest = kRequestQuit;
  s.exitConfirmed = true;
  return true;
}

// Return, Space or a click during a demo section stops a playing movie (and, in a skippable
// section, skips the rest of it).
void movieKeySkip(Engine& e) {
  InputState& in = e.st.input;
  ShellState& s = e.st.shell;
  if (!e.st.movie.moviePlaying) return;
  const bool keyHeld = e.host.windowStatus().focused && (in.enter_held || in.space_held);
  if (!(keyHeld || in.click_flag) || !s.demoSection) return;
  movieStop(e);
  in.cancel_held = false;
  in.click_flag = false;
  if (s.demoSkippable) s.skipRequest = true;
}

}  // namespace

int pumpMessages(Engine& e) {
  host::Message message;
  if (!e.host.takeMessage(message, kLogScrollRepeat)) return 1;
  e.st.shell.pumpWork += 1;
  if (message.kind == host::MsgKind::Quit) return 0;
  windowProc(e, message);
  return 1;
}

int pumpStep(Engine& e) {
  if (runTimeIsUp(e)) return 0;
  movieKeySkip(e);
  ShellState& s = e.st.shell;
  if (s.demoSection) return pumpMessages(e);
  if (!e.host.windowStatus().active && s.startMode == 0 && !s.exitConfirmed) {
    clearInputFlags(e);
    return pumpMessages(e);
  }
  // The in-game box pumps while it asks: a request waiting then is not asked again inside it.
  if (s.runState == kConfirming && !e.st.input.messageBoxOpen) {
    s.pumpWork += 1;
    if (e.st.vm.blockChanged) {
      s.runState = kRunning;
      return 1;
    }
    return confirmRequest(e);
  }
  return pumpMessages(e);
}

uint32_t random(Engine& e, uint32_t n) {
  uint32_t* state = e.st.shell.randomState;
  uint32_t t = state[0] + state[1] + e.host.nowMs();
  state[0] = (state[1] >> 1) | (state[1] << 31);
  state[1] = t;
  uint64_t range = std::min<uint32_t>(n, 65535);
  return static_cast<uint32_t>((range * (t >> 16)) >> 16);
}

}  // namespace pendrelo
