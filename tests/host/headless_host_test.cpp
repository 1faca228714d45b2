// The headless host's own rules: the order in which queued messages come out, and the spin rule
// that moves its virtual clock when the engine loops without sleeping.
#include "host/headless/headless_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pendrelo::host {
namespace {

InputScript scriptOf(const std::string& text) {
  InputScript script;
  std::string error;
  EXPECT_TRUE(parseInputScript(text, script, error)) << error;
  return script;
}

Message userMessage(int32_t code) {
  Message m;
  m.kind = MsgKind::User;
  m.code = code;
  return m;
}

// Every kind of waiting message at once: the preferred private message jumps the queue, then
// posted messages in order, then input, then one Paint for everything invalidated, then the due
// timers, lowest id first.
TEST(HeadlessHostQueue, TakesMessagesInPriorityOrder) {
  HeadlessHost host(scriptOf("10 down Return\n"), "");
  host.setTimer(2, 10);
  host.setTimer(1, 10);
  host.sleepMs(10);  // both timers due, the key released into the queue
  host.invalidate({0, 0, 10, 10});
  host.invalidate({5, 5, 20, 30});
  host.postMessage(userMessage(5));
  host.postMessage(userMessage(7));

  struct Expected {
    MsgKind kind;
    int32_t code;
  };
  const std::vector<Expected> expected = {
      {MsgKind::User, 7},  {MsgKind::User, 5},  {MsgKind::KeyDown, vk::kReturn},
      {MsgKind::Paint, 0}, {MsgKind::Timer, 1}, {MsgKind::Timer, 2}};
  for (size_t i = 0; i < expected.size(); ++i) {
    Message m;
    ASSERT_TRUE(host.takeMessage(m, 7)) << "message " << i;
    EXPECT_EQ(m.kind, expected[i].kind) << "message " << i;
    EXPECT_EQ(m.code, expected[i].code) << "message " << i;
    if (m.kind == MsgKind::Paint) {
      EXPECT_EQ(m.rect.right, 20);
      EXPECT_EQ(m.rect.bottom, 30);
    }
  }
  Message m;
  EXPECT_FALSE(host.takeMessage(m, 7));
}

// A timer whose periods went by while nobody took messages comes once, not once per period,
// and its next tick counts from the one taken.
TEST(HeadlessHostQueue, MissedTimerPeriodsDoNotPileUp) {
  HeadlessHost host({}, "");
  host.setTimer(1, 10);
  host.sleepMs(35);
  Message m;
  ASSERT_TRUE(host.takeMessage(m, 0));
  EXPECT_EQ(m.kind, MsgKind::Timer);
  EXPECT_FALSE(host.takeMessage(m, 0));
  host.sleepMs(9);
  EXPECT_FALSE(host.takeMessage(m, 0));
  host.sleepMs(1);
  ASSERT_TRUE(host.takeMessage(m, 0));
  EXPECT_EQ(m.kind, MsgKind::Timer);
}

// Steps: r reads the clock, t takes a message from an empty queue, p posts a message (so the
// next take finds one), s sleeps 5 ms. The clock is then read without side effects.
TEST(HeadlessHostClock, LoopsWithoutSleepMoveTheClockByTheSpinRule) {
  struct Case {
    const char* steps;
    uint32_t clock;
    const char* why;
  } cases[] = {
      {"", 0, "nothing happened"},
      {"rrr", 0, "three reads in a row are not yet a spin"},
      {"rrrr", 1, "the fourth read moves the clock by 1 ms"},
      {"rrrrrrrr", 2, "and every fourth after it"},
      {"rrtt", 1, "empty pumps count with clock reads"},
      {"tttt", 1, "empty pumps alone spin too"},
      {"ptttt", 0, "a pump that finds a message is no spin"},
      {"rrrs", 5, "a sleep moves the clock by its own length"},
      {"rrrsrrr", 5, "and starts the count again"},
  };
  for (const Case& c : cases) {
    HeadlessHost host({}, "");
    Message m;
    for (const char* step = c.steps; *step != '\0'; ++step) {
      switch (*step) {
        case 'r':
          host.nowMs();
          break;
        case 't':
          host.takeMessage(m, 0);
          break;
        case 'p':
          host.postMessage(userMessage(1));
          break;
        case 's':
          host.sleepMs(5);
          break;
      }
    }
    EXPECT_EQ(host.audioClockMs(), c.clock) << c.steps << ": " << c.why;
  }
}

}  // namespace
}  // namespace pendrelo::host
