// The headless host's idle wait: the clock jumps to the first moment at which anything could
// reach the engine, never past it, so an idle loop sees everything at the very millisecond a
// loop sleeping 1 ms at a time would have.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/headless/headless_host.h"
#include "support/temp_folder.h"

namespace pendrelo::host {
namespace {

InputScript script(const std::string& text) {
  InputScript s;
  std::string error;
  EXPECT_TRUE(parseInputScript(text, s, error)) << error;
  return s;
}

TEST(HeadlessIdleWait, StopsAtTheFirstThingThatCanHappen) {
  struct Case {
    const char* what;
    const char* script;
    uint32_t timerMs;  // 0: no timer
    std::optional<uint32_t> deadline;
    uint32_t expected;
  } cases[] = {
      {"nothing at all: the longest jump", "", 0, std::nullopt, 1000},
      {"the frame timer's tick", "", 50, std::nullopt, 50},
      {"a scripted click", "120 click 1 1\n", 0, std::nullopt, 120},
      {"a scripted dump is an event too", "70 dump unused.json\n", 0, std::nullopt, 70},
      {"the game's box answered at a time", "90 answer no\n", 0, std::nullopt, 90},
      {"the wait's own deadline", "", 50, 30u, 30},
      {"a deadline already passed still moves the clock", "", 50, 0u, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder home;
    HeadlessHost host(script(c.script), home.path());
    host.createWindow({});
    if (c.timerMs != 0) host.setTimer(1, c.timerMs);
    host.waitForEvents(c.deadline);
    EXPECT_EQ(host.audioClockMs(), c.expected);
  }
}

TEST(HeadlessIdleWait, AWaitingMessageOrPaintKeepsTheOneMillisecondStep) {
  testing::TempFolder home;
  HeadlessHost host(script("10 click 1 1\n"), home.path());
  host.createWindow({});
  host.setTimer(1, 50);
  host.waitForEvents(std::nullopt);
  ASSERT_EQ(host.audioClockMs(), 10u);
  host.waitForEvents(std::nullopt);  // the click's messages are still queued
  EXPECT_EQ(host.audioClockMs(), 11u);
  Message m;
  while (host.takeMessage(m, 0)) {
  }
  host.invalidate({0, 0, 8, 8});  // a paint waits
  host.waitForEvents(std::nullopt);
  EXPECT_EQ(host.audioClockMs(), 12u);
}

TEST(HeadlessIdleWait, TheSoundServicePassRunsAtItsOwnMoment) {
  testing::TempFolder home;
  HeadlessHost host(script(""), home.path());
  host.createWindow({});
  ASSERT_TRUE(host.openAudio());
  uint32_t passAt = 0;
  host.startAudioService([&] { passAt = host.audioClockMs(); });
  host.waitForEvents(std::nullopt);
  EXPECT_EQ(host.audioClockMs(), 100u);
  EXPECT_EQ(passAt, 100u);
  EXPECT_EQ(host.sleeps(), 1u);
}

}  // namespace
}  // namespace pendrelo::host
