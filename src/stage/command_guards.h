// The guards and the refresh the stage's scenario commands share.
#pragma once
#include <cstdint>

#include "core/engine.h"
#include "input/skip.h"
#include "text/message_window.h"

namespace pendrelo {

// R and K: 0 while resuming to a mark, 1 under a skip request; -1 when the command runs.
inline int32_t guardRK(Engine& e) {
  if (e.st.vm.resume_to_mark) return 0;
  if (e.st.shell.skipRequest) return 1;
  return -1;
}

// R, K and F: as guardRK, and 1 while the fast-forward runs.
inline int32_t guardRKF(Engine& e) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  return e.st.vm.fast_forward != 0 ? 1 : -1;
}

inline bool effectsOn(const Engine& e) {
  return e.st.persist.config.bcgeffect != 0;
}

// The skip-aware refresh hides the windows only when effects are off or a skip state holds.
inline void refreshSkipAware(Engine& e) {
  windowRefresh(e, !effectsOn(e) || skipping(e));
}

// The background commands' refresh (the scrolling displays' too): the filters end, then the
// windows are hidden (always, or in the skip-aware form only when effects are off or a skip
// runs).
void backgroundRefresh(Engine& e, bool skipAware);

}  // namespace pendrelo
