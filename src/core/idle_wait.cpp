#include "core/idle_wait.h"

#include "core/engine.h"

namespace pendrelo {
namespace {

// The earlier of two moments of the wrapping millisecond clock.
std::optional<uint32_t> earlier(std::optional<uint32_t> a, std::optional<uint32_t> b) {
  if (!a) return b;
  if (!b) return a;
  return static_cast<int32_t>(*a - *b) <= 0 ? a : b;
}

}  // namespace

IdleWait::IdleWait(Engine& e) : e_(e), seenWork_(e.st.shell.pumpWork - 1) {}

void IdleWait::sleep(std::optional<uint32_t> dueMs) {
  const uint64_t work = e_.st.shell.pumpWork;
  if (e_.options.spinWaits) {
    e_.host.sleepMs(1);
    return;
  }
  if (work != seenWork_) {
    seenWork_ = work;
    // One pass at once; a stream of messages (or a handler that posts one on every pass)
    // goes on at the 1 ms beat instead of spinning.
    if (pausedAfterMessage_) {
      e_.host.sleepMs(1);
    } else {
      pausedAfterMessage_ = true;
      e_.host.pauseAfterMessage();
    }
    return;
  }
  pausedAfterMessage_ = false;
  e_.host.waitForEvents(earlier(dueMs, e_.options.runMs));
}

}  // namespace pendrelo
