// How the engine's idle waits (a click wait, a choice, screen buttons, the log view, a message
// box, the name entry, timed and sound waits) sleep between their pump steps without waking
// every millisecond: until the next thing that can change what the loop looks at. Nothing a
// loop does changes without a message (input, the frame timer's ticks, posted and paint
// messages), a sound service pass or the passing of its own deadline, and the host's wait
// ends on each of these; so the loop reacts at the same moments as a loop that polls each
// millisecond, and a headless run shows the same words, pictures and sound.
#pragma once
#include <cstdint>
#include <optional>

namespace pendrelo {

struct Engine;

class IdleWait {
 public:
  explicit IdleWait(Engine& e);
  // Sleeps before the loop's next pass. The first pass, and every pass after one whose pump
  // step dispatched a message, come at once (the host's pause after a message: 1 ms on a
  // virtual clock), so that what that message (or the command before the loop) set off goes on
  // as soon as it always did; a second such pass in a row sleeps 1 ms. Otherwise until `dueMs`
  // (the loop's own deadline on the engine clock), the end of the run (--run-ms) or the host's
  // next event.
  void sleep(std::optional<uint32_t> dueMs = std::nullopt);

 private:
  Engine& e_;
  uint64_t seenWork_;
  bool pausedAfterMessage_ = false;
};

}  // namespace pendrelo
