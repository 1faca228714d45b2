// Idle waits sleep until something can happen instead of every millisecond: each ends at the
// same virtual moment, with the same result, as the same wait woken every millisecond
// (--spin-waits), after a small share of the wake-ups.
#include <gtest/gtest.h>

#include <functional>

#include "input/click_wait.h"
#include "input/key_waits.h"
#include "input/skip.h"
#include "input/timed_waits.h"
#include "input_fixture.h"

namespace pendrelo {
namespace {

using testing::InputEngine;

struct Outcome {
  int result = 0;
  uint32_t endMs = 0;
  uint64_t sleeps = 0;
};

Outcome runWait(const char* script, bool spin, const std::function<int(Engine&)>& wait) {
  InputEngine t(script);
  t.e().options.spinWaits = spin;
  Outcome o;
  o.result = wait(t.e());
  o.endMs = t.now();
  o.sleeps = t.t.host.sleeps();
  return o;
}

TEST(IdleWaits, EndWhenSpinningWaitsEndAfterFarFewerWakeUps) {
  struct Case {
    const char* what;
    const char* script;
    std::function<int(Engine&)> wait;
  } cases[] = {
      {"a click wait ended by a click", "3000 click 100 100\n",
       [](Engine& e) { return clickWait(e, false); }},
      {"a click wait in auto mode (frame-timer ticks)", "",
       [](Engine& e) {
         setAutoMode(e, true);
         return clickWait(e, false);
       }},
      {"a timed wait (its own deadline)", "", [](Engine& e) { return waitTenths(e, 30, true); }},
      {"a timed wait whose time stands until the window is restored", "1000 restore\n",
       [](Engine& e) {
         e.st.shell.minimised = true;
         e.host.minimiseWindow();
         return waitTenths(e, 20, false);
       }},
      {"a wait for any input", "2500 down Space\n2600 up Space\n",
       [](Engine& e) { return waitAnyInput(e, false); }},
      {"the keys' release after a wait for input", "2500 down Return\n2950 up Return\n",
       [](Engine& e) {
         waitAnyInput(e, false);
         waitKeysReleased(e, false, false, true);
         return 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome spin = runWait(c.script, true, c.wait);
    const Outcome idle = runWait(c.script, false, c.wait);
    EXPECT_EQ(idle.result, spin.result);
    EXPECT_EQ(idle.endMs, spin.endMs);
    EXPECT_GT(spin.endMs, 1900u);  // each case really waited
    EXPECT_LT(idle.sleeps * 10, spin.sleeps) << idle.sleeps << " against " << spin.sleeps;
  }
}

}  // namespace
}  // namespace pendrelo
