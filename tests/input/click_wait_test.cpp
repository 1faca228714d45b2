/*
 * Covers the click wait that ends a page of text and the rules it reads. These are the auto-pause
 * and typing-delay tables, skip and auto modes, read marks, Ctrl, the right button under each
 * mouse setting, the voice wait and the blinking cursor. Each test runs on a fresh InputEngine
 * whose scripted events and virtual clock decide when the wait ends, so the time checks bound the
 * moment it returned.
 */
#include "input/click_wait.h"

#include <gtest/gtest.h>

#include "input/skip.h"
#include "input_fixture.h"

namespace pendrelo {
namespace {

using testing::InputEngine;

TEST(SkipRules, AutoPauseAndTypingDelayTables) {
  const int autoTicks[] = {20, 25, 30, 35, 40, 45, 50, 55, 60, 60};
  // The auto pause grows by 5 ticks a step from 20 and holds at 60 for 8 and 9; -1 gives 10.
  for (int a = 0; a <= 9; ++a) EXPECT_EQ(autoPauseTicks(a), autoTicks[a]) << a;
  EXPECT_EQ(autoPauseTicks(-1), 10);
  const int delays[] = {0, 3, 6, 12, 24, 36, 48, 60, 72, 84};
  for (int s = 0; s <= 9; ++s) EXPECT_EQ(typingDelayMs(s), delays[s]) << s;
  // Speeds above 9 clamp to the last delay, 84 ms.
  EXPECT_EQ(typingDelayMs(42), 84);
}

TEST(SkipRules, TurningOneModeOnTurnsTheOtherOff) {
  InputEngine t;
  setSkipMode(t.e(), true);
  setAutoMode(t.e(), true);
  // Turning auto mode on turns skip mode off, and turning skip mode on again turns auto off.
  EXPECT_FALSE(t.in().skip_mode);
  setSkipMode(t.e(), true);
  EXPECT_FALSE(t.in().auto_mode);
}

TEST(ClickWait, EachAdvanceInputEndsTheWait) {
  const char* scripts[] = {"500 click 100 100\n", "500 down Return\n520 up Return\n",
                           "500 down Space\n520 up Space\n", "500 wheel -1\n"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    InputEngine t(script);
    // Each script's advance at 500 ms ends the wait within 100 ms. The wait returns 1, marks the
    // text read, and resets the cursor blink and the click flag.
    EXPECT_EQ(clickWait(t.e(), false), 1);
    EXPECT_GE(t.now(), 500u);
    EXPECT_LT(t.now(), 600u);
    EXPECT_TRUE(textMarkedRead(t.e()));
    EXPECT_EQ(t.in().cursor_blink, 0);
    EXPECT_FALSE(t.in().click_flag);
  }
}

TEST(ClickWait, WheelAwayOpensTheLogAndDoesNotAdvance) {
  // Wheel 1 calls the log hook once and the wait goes on; only the click at 800 ms ends it.
  InputEngine t("300 wheel 1\n800 click 100 100\n");
  int logOpens = 0;
  t.in().hooks.logOpenOrScrollUp = [&](Engine&) { ++logOpens; };
  clickWait(t.e(), false);
  EXPECT_GE(t.now(), 800u);
  EXPECT_EQ(logOpens, 1);
}

TEST(ClickWait, ReadTextIsSkippedAtOnceAndUnreadTextStopsSkipMode) {
  InputEngine t("1000 click 1 1\n");
  // The fixture's label 3 is marked read, so skip mode returns within 5 ms. Label 4 is not read,
  // so skip mode stops and the click at 1000 ms is needed.
  t.markRead();
  t.in().skip_mode = true;
  EXPECT_EQ(clickWait(t.e(), false), 1);
  EXPECT_LT(t.now(), 5u);
  t.e().st.vm.currentLabel = 4;  // unread
  clickWait(t.e(), false);
  EXPECT_FALSE(t.in().skip_mode);
  EXPECT_GE(t.now(), 1000u);
}

TEST(ClickWait, WithoutReadOnlySkippingEveryTextCountsAsRead) {
  InputEngine t;
  // With m_skip 0, skip mode passes unread text too and stays on.
  t.e().st.persist.config.m_skip = 0;
  t.in().skip_mode = true;
  clickWait(t.e(), false);
  EXPECT_TRUE(t.in().skip_mode);
  EXPECT_LT(t.now(), 5u);
}

TEST(ClickWait, CtrlOverUnreadTextAdvancesWhenReleased) {
  // Ctrl pressed at 100 ms does not advance over unread text; the wait ends at the release at 700
  // ms, with ctrl_skip cleared.
  InputEngine t("100 down Control\n700 up Control\n");
  clickWait(t.e(), false);
  EXPECT_GE(t.now(), 700u);
  EXPECT_FALSE(t.in().ctrl_skip);
}

TEST(ClickWait, RightButtonHeldWithMouse2SkipsReadText) {
  // With mouse 2, the held right button skips read text without waiting for a release.
  InputEngine t("200 press 5 5 right\n");
  t.e().st.persist.config.mouse = 2;
  t.markRead();
  clickWait(t.e(), false);
  EXPECT_GE(t.now(), 200u);
  EXPECT_LT(t.now(), 300u);
}

TEST(ClickWait, RightClickWithMouse1AdvancesOnRelease) {
  // With mouse 1, the wait ends on the release at 400 ms, not on the press.
  InputEngine t("200 press 5 5 right\n400 release 5 5 right\n");
  t.e().st.persist.config.mouse = 1;
  clickWait(t.e(), false);
  EXPECT_GE(t.now(), 400u);
  EXPECT_LT(t.now(), 500u);
}

TEST(ClickWait, AutoModeAdvancesAfterThePause) {
  InputEngine t;
  t.in().auto_mode = true;
  // The fixture's autolong 4 selects 40 ticks, so the wait ends between tick 40 and tick 42.
  clickWait(t.e(), false);
  EXPECT_GE(t.e().st.shell.ticks, 40u);
  EXPECT_LT(t.e().st.shell.ticks, 43u);
}

TEST(ClickWait, AutoModeCountsThePauseFromTheEndOfTheVoice) {
  InputEngine t;
  // The voice plays until 1000 ms, and the 40-tick pause starts only then, so the wait ends at
  // 3000 ms or later.
  t.in().hooks.channelPlayingOnce = [](Engine& e, int) { return e.host.nowMs() < 1000; };
  t.in().auto_mode = true;
  clickWait(t.e(), false);
  EXPECT_GE(t.now(), 3000u);
  EXPECT_LT(t.now(), 3150u);
}

TEST(ClickWait, WwaitHoldsTheTextUntilTheVoiceEnds) {
  InputEngine t("200 click 5 5\n1800 click 5 5\n");
  t.in().hooks.channelPlayingOnce = [](Engine& e, int) { return e.host.nowMs() < 1500; };
  // With wwait 1, clicks are dropped while the voice plays until 1500 ms.
  t.e().st.persist.config.wwait = 1;
  clickWait(t.e(), false);
  EXPECT_GE(t.now(), 1800u);  // the click while the voice played was dropped
}

TEST(ClickWait, TheCursorBlinksEveryHalfSecond) {
  InputEngine t("1240 click 5 5\n");
  // The counter is static so the capture-less lambda below can reach it, and it is reset before
  // use.
  static int toggles = 0;
  toggles = 0;
  // Each call of the cursor-rect callback counts one show or hide of the wait cursor; the click at
  // 1240 ms ends the wait after two calls.
  t.in().hooks.currentWindowHasWaitCursor = [](Engine&) { return true; };
  t.e().st.graphics.overlays.waitCursorRect = [](Engine&, Rect& r) {
    ++toggles;
    r = Rect{0, 0, 8, 8};
    return true;
  };
  clickWait(t.e(), false);
  EXPECT_EQ(toggles, 2);  // shown at tick 10, hidden at tick 20
}

TEST(TypeDelay, SpeedSetsThePauseAndAClickDropsIt) {
  InputEngine t;
  t.e().st.persist.config.speed = 9;
  uint32_t start = t.now();
  // Speed 9 gives 84 ms, measured on the virtual clock.
  typeDelay(t.e(), typingDelayMs(t.e().st.persist.config.speed));
  EXPECT_GE(t.now() - start, 84u);
  EXPECT_LT(t.now() - start, 90u);
  // A pending click makes the same delay return at once.
  t.in().click_flag = true;
  start = t.now();
  typeDelay(t.e(), typingDelayMs(t.e().st.persist.config.speed));
  EXPECT_LT(t.now() - start, 2u);
}

}  // namespace
}  // namespace pendrelo
