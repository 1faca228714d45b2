// Idle waits sleep until something can happen instead of every millisecond: each ends at the
// same virtual moment, with the same result, as the same wait woken every millisecond
// (--spin-waits), after a small share of the wake-ups.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/idle_wait.h"
#include "host/headless/headless_host.h"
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

// Records how an idle wait sleeps between its passes, as a host on a real clock sees it:
// 'a' the pause after a message, '1' a 1 ms sleep, 'w' a wait on the queue.
class SleepLog : public host::HeadlessHost {
 public:
  SleepLog() : HeadlessHost({}, "") {}
  void sleepMs(uint32_t) override { log += '1'; }
  void waitForEvents(std::optional<uint32_t>) override { log += 'w'; }
  void pauseAfterMessage() override { log += 'a'; }
  std::string log;
};

TEST(IdleWaits, APassAfterAMessageComesAtOnceAndOnlyAStreamOfThemTakesTheOneMsBeat) {
  struct Case {
    const char* what;
    bool spin;
    std::string messages;  // per pass after the first: '+' its pump step dispatched one
    std::string sleeps;
  } cases[] = {
      {"a frame-timer tick now and then", false, "-+-+--", "awawaww"},
      {"a burst of messages", false, "+++-+-", "a111waw"},
      {"waits that spin", true, "+-+", "1111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SleepLog host;
    Engine e(host, {});
    e.options.spinWaits = c.spin;
    IdleWait idle{e};
    idle.sleep();
    for (char m : c.messages) {
      if (m == '+') e.st.shell.pumpWork += 1;
      idle.sleep();
    }
    EXPECT_EQ(host.log, c.sleeps);
  }
}

}  // namespace
}  // namespace pendrelo
