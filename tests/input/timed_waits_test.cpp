#include "input/timed_waits.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/graphics_startup.h"
#include "input_fixture.h"

namespace pendrelo {
namespace {

using testing::InputEngine;

TEST(TimedWaits, TenthsLastTheirTimeUnlessAClickEndsThem) {
  InputEngine t("300 click 5 5\n");
  EXPECT_EQ(waitTenths(t.e(), 5, false), 1);
  EXPECT_GE(t.now(), 500u);
  EXPECT_LT(t.now(), 510u);
  InputEngine u("300 click 5 5\n");
  EXPECT_EQ(waitTenths(u.e(), 5, true), 0);
  EXPECT_GE(u.now(), 300u);
  EXPECT_LT(u.now(), 310u);
}

// Start-up stamps the time, so waiting since the stamp before any stamp command counts from
// start-up, not from the clock's zero.
TEST(TimedWaits, WaitSinceStampBeforeAnyStampCountsFromStartUp) {
  InputEngine t;
  t.t.host.sleepMs(3000);
  ASSERT_TRUE(createNamedBuffers(t.e()));
  t.t.host.sleepMs(500);
  waitSinceStamp(t.e(), 10);
  EXPECT_GE(t.now(), 4000u);
  EXPECT_LT(t.now(), 4010u);
}

TEST(TimedWaits, SkippingEndsATimedWait) {
  InputEngine t;
  t.in().ctrl_skip = true;
  EXPECT_EQ(waitTenths(t.e(), 50, false), 0);
  EXPECT_LT(t.now(), 5u);
}

TEST(TimedWaits, TimeStandsWhileMinimised) {
  InputEngine t;
  t.e().st.shell.minimised = true;
  static InputEngine* self = nullptr;
  self = &t;
  t.in().hooks.stageUpdate = [](Engine& e) {
    if (e.host.nowMs() >= 400) self->e().st.shell.minimised = false;
  };
  waitTenths(t.e(), 2, false);
  EXPECT_GE(t.now(), 598u);  // 400 ms minimised, then the whole 200
}

TEST(TimedWaits, WaitSinceStampCountsFromTheStamp) {
  InputEngine t;
  stampTime(t.e());
  t.t.host.sleepMs(250);
  waitSinceStamp(t.e(), 4);
  EXPECT_GE(t.now(), 400u);
  EXPECT_LT(t.now(), 410u);
}

TEST(TimedWaits, VoiceWaitEndsWithTheVoiceOrAClick) {
  InputEngine t("300 click 5 5\n");
  int stopped = 0;
  t.in().hooks.channelPlayingOnce = [](Engine& e, int) { return e.host.nowMs() < 800; };
  t.in().hooks.stopChannel = [&](Engine&, int) { ++stopped; };
  waitVoice(t.e(), -1, true);
  EXPECT_GE(t.now(), 300u);
  EXPECT_LT(t.now(), 310u);
  EXPECT_EQ(stopped, 3);
  t.e().st.persist.config.wwait = 1;
  waitVoice(t.e(), 1, false);
  EXPECT_GE(t.now(), 800u);
  EXPECT_FALSE(t.in().soundWait);
}

// A movie playing over the game (one a restored save started) as far as the waits can tell.
struct MovieCase {
  const char* what;
  bool demoSection, demoSkippable;
  bool ctrlEnds;  // Ctrl skip ends the wait at once
};

TEST(TimedWaits, OnlyAMovieOfASkippableDemoSectionGivesWayToSkipping) {
  const MovieCase cases[] = {
      {"no movie", false, false, true},
      {"a movie outside a demo section", false, false, false},
      {"a movie of a skippable demo section", true, true, true},
      {"a movie of a demo section that may not be skipped", true, false, false},
  };
  for (const MovieCase& c : cases) {
    InputEngine t;
    t.e().st.movie.moviePlaying = std::string(c.what) != "no movie";
    t.e().st.shell.demoSection = c.demoSection;
    t.e().st.shell.demoSkippable = c.demoSkippable;
    t.in().ctrl_skip = true;
    EXPECT_EQ(waitTenths(t.e(), 3, false), c.ctrlEnds ? 0 : 1) << c.what;
    EXPECT_EQ(t.now() < 5u, c.ctrlEnds) << c.what;
    EXPECT_TRUE(t.e().st.shell.reports.empty()) << c.what;  // a timed wait never asks
  }
}

// Skipping during a movie it cannot pass asks to skip the movie, once a wait: "no" keeps the
// wait to its time, "yes" ends it and the wait takes the confirmed skip back.
TEST(TimedWaits, SkippingOverAMovieAsksOnceInsteadOfEndingTheWait) {
  for (const char* answer : {"no", "yes"}) {
    InputEngine t(std::string("answer ") + answer + "\n");
    t.e().st.movie.moviePlaying = true;
    t.in().ctrl_skip = true;
    stampTime(t.e());
    waitSinceStamp(t.e(), 3);
    ASSERT_EQ(t.e().st.shell.reports.size(), 1u) << answer;
    EXPECT_EQ(t.e().st.shell.reports[0].text, "ムービーをスキップしますか？");
    EXPECT_EQ(t.now() >= 300u, std::string(answer) == "no") << answer;
    EXPECT_EQ(t.e().st.shell.runState, kRunning) << answer;
  }
}

TEST(TimedWaits, AClickDuringAVoiceOverAMovieAsksToSkipTheMovie) {
  InputEngine t("answer no\n300 click 5 5\n");
  t.e().st.movie.moviePlaying = true;
  t.in().hooks.channelPlayingOnce = [](Engine& e, int) { return e.host.nowMs() < 800; };
  waitVoice(t.e(), 1, false);
  EXPECT_GE(t.now(), 800u);
  ASSERT_EQ(t.e().st.shell.reports.size(), 1u);
  EXPECT_EQ(t.e().st.shell.reports[0].text, "ムービーをスキップしますか？");
  // A confirmed skip that no movie command took back: the sound waits do nothing.
  t.e().st.shell.runState = kMovieSkipConfirmed;
  t.in().hooks.channelPlayingOnce = [](Engine&, int) { return true; };
  const uint32_t before = t.now();
  waitVoice(t.e(), 1, false);
  EXPECT_LT(t.now(), before + 2);
}

}  // namespace
}  // namespace pendrelo
