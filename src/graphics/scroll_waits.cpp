/*
 * Waits of a running scroll, all built on waitFor: it pumps messages, steps the animation hook and
 * sleeps 1 ms until its time is up, and gives up when pumpStep returns 0 or the given stop test
 * fires. frameWait is its strict form, stopped by stoppedByCancel.
 */
#include "graphics/scroll_waits.h"

#include "core/engine.h"
#include "core/pump.h"

namespace pendrelo {
namespace {

// The hook is optional; without one a wait only pumps and sleeps.
void animate(Engine& e) {
  if (e.st.input.hooks.animStep) e.st.input.hooks.animStep(e);
}

}  // namespace

bool stoppedByCancel(Engine& e) {
  return e.st.shell.runState == kEnding || e.st.input.cancel_held;
}

bool windowScrollStopped(Engine& e) {
  const ShellState& sh = e.st.shell;
  if (sh.runState == kEnding) return true;
  const InputState& in = e.st.input;
  if (!sh.demoSection) return in.cancel_held || in.esc_held || in.ctrl_skip;
  return sh.skipRequest;
}

bool waitFor(Engine& e, uint32_t since, uint32_t due, bool strictly, bool (*stopped)(Engine&)) {
  for (;;) {
    if (pumpStep(e) == 0 || stopped(e)) return false;
    animate(e);
    const uint32_t passed = e.host.nowMs() - since;
    if (strictly ? passed > due : passed >= due) return true;
    e.host.sleepMs(1);
  }
}

bool frameWait(Engine& e, uint32_t since, uint32_t moreThanMs) {
  return waitFor(e, since, moreThanMs, true, stoppedByCancel);
}

}  // namespace pendrelo
