// Crash tests: a piece of work runs in a child process, which is killed with SIGKILL the moment
// the work reaches a chosen point, as a power cut or the task manager would end the game there.
#pragma once
#include <functional>

namespace pendrelo::testing {

// What the work calls at the point where it is to die (for example a WriteFault's onReach).
using KillPoint = std::function<void()>;

// Runs `work` in a forked child and kills it once it calls the KillPoint it is given. True
// when the child died there; false when the work ended without reaching the point (or the
// child could not be started). The parent's state is untouched: only the files the child
// wrote remain.
bool killWhenReached(const std::function<void(const KillPoint& reached)>& work);

}  // namespace pendrelo::testing
