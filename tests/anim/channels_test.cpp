// Channels: loading, the frame order with control frames, stopping, clearing and the stage
// record's channel fields.
#include <gtest/gtest.h>

#include <set>

#include "anim_fixture.h"
#include "graphics/scroll.h"
#include "graphics/test_surface.h"
#include "stage/stage_record.h"
#include "vm/opcode_table.h"

namespace pendrelo {
namespace {

using namespace testing;

Operands ops(std::initializer_list<int32_t> values) {
  Operands o;
  for (int32_t v : values) o.v[static_cast<size_t>(o.count++)] = v;
  return o;
}

// Steps the channel once per tick and lists the frames it drew.
std::vector<int> framesDrawn(AnimTest& t, AnimChannel& c, int ticks) {
  std::vector<int> drawn;
  for (int tick = 1; tick <= ticks; ++tick) {
    uint32_t before = c.drawCount;
    t.e.st.shell.ticks = static_cast<uint32_t>(tick);
    animStep(t.e);
    if (c.drawCount != before) drawn.push_back(c.current);
  }
  return drawn;
}

using AnimChannels = AnimTest;

TEST_F(AnimChannels, ControlFramesJumpTheirCountThenStepOverAndWrap) {
  add(0, {frame(0, 2, 0, 0), frame(1, 2, 0, 0), control(1, 3)},
      {solidPart(4, 4, 10), solidPart(4, 4, 20)});
  ASSERT_TRUE(animLoad(e, 0, 0, 0, -1));
  animStart(e, 0);
  EXPECT_EQ(framesDrawn(*this, channel(0), 16), (std::vector<int>{0, 1, 1, 1, 0, 1, 1, 1}));
}

TEST_F(AnimChannels, FramesAreDrawnAtTheirTicksAndPlacesFromLzssData) {
  add(3, {frame(0, 4, 100, 50), frame(1, 2, 10, 20)},
      {solidPart(8, 6, 0x30), solidPart(5, 5, 0x90)}, true);
  ASSERT_TRUE(animLoad(e, 3, 0, 0, -1));
  EXPECT_EQ(channel(0).current, -1);  // loaded, idle
  animStart(e, 0);
  EXPECT_EQ(stepAt(10), 0);
  EXPECT_EQ(screenShade(100, 50), 0x30);
  EXPECT_EQ(screenShade(107, 55), 0x30);
  EXPECT_EQ(screenShade(108, 50), 0);
  EXPECT_EQ(stepAt(13), 0);  // frame 0 holds 4 ticks
  EXPECT_EQ(stepAt(14), 1);
  EXPECT_EQ(screenShade(14, 24), 0x90);
  EXPECT_EQ(stepAt(15), 1);
  EXPECT_EQ(stepAt(16), 0);
}

TEST_F(AnimChannels, ControlTargetZeroJumpsToTheLastFrame) {
  add(0, {control(0, 0), frame(0, 1, 0, 0), frame(1, 1, 0, 0)},
      {solidPart(2, 2, 1), solidPart(2, 2, 2)});
  ASSERT_TRUE(animLoad(e, 0, 0, 0, -1));
  animStart(e, 0);
  EXPECT_EQ(framesDrawn(*this, channel(0), 3), (std::vector<int>{2, 2, 2}));
}

TEST_F(AnimChannels, RandomRepeatsStayWithinTheirRange) {
  // Each pass: frame 0, then r jumps back to frame 1 with r in 0 … range - 2.
  add(0, {frame(0, 0, 0, 0), frame(1, 0, 0, 0), control(2, -1, 5)},
      {solidPart(2, 2, 1), solidPart(2, 2, 2)});
  ASSERT_TRUE(animLoad(e, 0, 0, 0, -1));
  animStart(e, 0);
  std::vector<int> drawn = framesDrawn(*this, channel(0), 400);
  std::set<int> seen;
  int run = -1;
  for (int f : drawn) {
    if (f == 0) {
      if (run >= 0) seen.insert(run);
      run = -1;
    } else {
      run += 1;  // the first frame 1 is the step-over
    }
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_GE(*seen.begin(), 0);
  EXPECT_LE(*seen.rbegin(), 3);
  EXPECT_GT(seen.size(), 1u) << "the count should vary with the engine's random";
}

TEST_F(AnimChannels, StopAtEndHaltsOnTheEndMarkOrTheWrapAndKeepsThePicture) {
  add(0, {frame(0, 1, 0, 0), frame(1, 1, 0, 0, kAnimEndMark), frame(0, 1, 0, 0)},
      {solidPart(2, 2, 0x11), solidPart(2, 2, 0x22)});
  add(1, {frame(0, 1, 0, 0), frame(1, 1, 0, 0)}, {solidPart(2, 2, 0x11), solidPart(2, 2, 0x22)});
  for (int entry : {0, 1}) {
    ASSERT_TRUE(animLoad(e, entry, 0, 0, -1));
    animStart(e, 0);
    stepAt(1);
    animStopAtEnd(e, 0);
    EXPECT_EQ(stepAt(2), entry == 0 ? -1 : 1) << entry;
    if (entry == 1) {
      EXPECT_EQ(stepAt(3), -1);  // the wrap to frame 0
    }
    EXPECT_EQ(screenShade(0, 0), entry == 0 ? 0x22 : 0x11);
  }
}

TEST_F(AnimChannels, StopPutsFrameZeroBackAndOverflowIsReported) {
  add(0, {frame(0, 1, 0, 0), frame(1, 1, 0, 0)}, {solidPart(2, 2, 0x11), solidPart(2, 2, 0x22)});
  ASSERT_TRUE(animLoad(e, 0, 0, 0, -1));
  animStart(e, 0);
  stepAt(1);
  stepAt(2);
  EXPECT_EQ(screenShade(0, 0), 0x22);
  animStop(e, 0);
  EXPECT_EQ(channel(0).current, -1);
  EXPECT_EQ(screenShade(0, 0), 0x11);

  EXPECT_FALSE(animLoad(e, 0, 16, 0, -1));
  ASSERT_FALSE(e.st.shell.reports.empty());
  EXPECT_EQ(e.st.shell.reports.back().text, "アニメーションチャネル・オーバーフロー[16]");
}

TEST_F(AnimChannels, LaterChannelsStackBelowAndBadLoadsKeepTheChannel) {
  add(0, {frame(0, 1, 0, 0)}, {solidPart(10, 30, 1)});
  add(1, {frame(0, 1, 0, 0)}, {solidPart(10, 10, 2)});
  Bytes broken = encodeAnimFile({frame(0, 1, 0, 0)}, {solidPart(10, 10, 3)});
  broken.resize(broken.size() - 7);
  entries[2] = storedEntry(broken);
  add(3, {frame(0, 1, 0, 0)}, {solidPart(10, 10, 4)});
  ASSERT_TRUE(animLoad(e, 0, 0, 0, -1));
  ASSERT_TRUE(animLoad(e, 1, 1, 0, -1));
  EXPECT_EQ(channel(1).parts[0].srcY, 30);
  EXPECT_FALSE(animLoad(e, 2, 1, 0, -1));  // truncated pixels
  EXPECT_FALSE(animLoad(e, 9, 1, 0, -1));  // no such entry
  EXPECT_EQ(channel(1).request.number, 1);
  // With "hair" off the alternative is loaded, and the request keeps both numbers.
  e.st.persist.config.hair = 0;
  ASSERT_TRUE(animLoad(e, 1, 2, 0, 3));
  EXPECT_EQ(*pixelOf(bufferSurface(e.st.graphics, kAnmBuf), 0, 40), 4);
  EXPECT_EQ(channel(2).request.alternative, 3);
}

TEST_F(AnimChannels, OpcodesStartStopAndClearTheDrawLists) {
  add(0, {frame(0, 1, 0, 0), frame(0, 1, 4, 0)}, {solidPart(2, 2, 1)});
  EXPECT_EQ(cmdAnimStart(e, ops({5, 0})), 1);
  EXPECT_EQ(channel(5).current, 2);  // started: the next step shows frame 0
  e.st.vm.resume_to_mark = true;
  EXPECT_EQ(cmdAnimStop(e, ops({5})), 0);
  EXPECT_EQ(channel(5).current, 2);
  // Opcode 155 clears after its guards, opcode 32 before them.
  EXPECT_EQ(cmdLayerHint(e, ops({1, 0, 0, 0})), 0);
  EXPECT_EQ(channel(5).current, 2);
  cmdLayerXY(e, ops({1, 0, 0, 0}));
  EXPECT_EQ(channel(5).current, -1);
  EXPECT_EQ(channel(5).request.number, -1);
  e.st.vm.resume_to_mark = false;
  cmdAnimStart(e, ops({5, 0}));
  cmdAnimClear(e, ops({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(channel(5).current, -1);
}

TEST_F(AnimChannels, PlayOnceRunsToTheLastFrameAndLoopsWithoutOneEnd) {
  add(0, {frame(0, 1, 0, 0), frame(0, 1, 0, 0), frame(0, 1, 0, 0)}, {solidPart(2, 2, 1)});
  add(1, {frame(0, 1, 0, 0), control(1, 0), frame(0, 1, 0, 0)}, {solidPart(2, 2, 1)});
  // The wait runs on the frame timer's ticks.
  t.host.createWindow({});
  t.host.setTimer(kFrameTimerId, kFrameTimerMs);
  ASSERT_TRUE(animLoad(e, 0, 0, 0, -1));
  animPlayOnce(e, 0);
  EXPECT_EQ(channel(0).current, -1);
  EXPECT_EQ(channel(0).drawCount, 3u);
  // The last frame is never reached: the wait gives up after a bounded number of draws.
  ASSERT_TRUE(animLoad(e, 1, 0, 0, -1));
  animPlayOnce(e, 0);
  EXPECT_EQ(channel(0).current, -1);
  EXPECT_LE(channel(0).drawCount, 3u + 64u * 64u);
}

TEST_F(AnimChannels, TheStageRecordBringsRequestsAndFramesBack) {
  add(0, {frame(0, 1, 0, 0), frame(0, 1, 0, 0), frame(0, 1, 0, 0)}, {solidPart(4, 4, 1)});
  add(1, {frame(0, 1, 0, 0)}, {solidPart(4, 4, 2)});
  ASSERT_TRUE(animLoad(e, 0, 0, 0, -1));
  ASSERT_TRUE(animLoad(e, 1, 3, 0, -1));
  animStart(e, 0);
  stepAt(1);
  stepAt(2);
  Bytes requests(kAnimRequestBytes), current(kAnimCurrentBytes);
  animCapture(e, requests, current);
  animClearDrawLists(e);
  e.st.anim.channels = {};
  animRestore(e, requests, current);
  EXPECT_EQ(channel(0).request.number, 0);
  EXPECT_EQ(channel(0).current, 1);
  EXPECT_EQ(channel(3).request.number, 1);
  EXPECT_EQ(channel(3).current, -1);
  EXPECT_EQ(channel(3).parts[0].srcY, 4);  // stacked below channel 0 again
  // A saved frame the file does not have leaves the channel idle.
  current[0] = 40;
  animRestore(e, requests, current);
  EXPECT_EQ(channel(0).current, -1);
}

// Over a tall picture scrolled to its bottom half (rows 600-1199 shown), frames stand in the
// picture: one placed in its second screen shows at its place in the view, one within the first
// screen is not drawn, one over the viewport's corner is cut there; while the background scroll
// runs, the frame goes into the scroll picture too, so the view carries it along.
TEST_F(AnimChannels, FramesOverAScrollingDisplayStandInItsPicture) {
  constexpr uint8_t kPicture = 0x30;
  testing::OwnedSurface tall(800, 1200, 3, kPicture);
  add(0, {frame(0, 1, 100, 700), frame(1, 1, 300, 100), frame(2, 1, 790, 1190)},
      {solidPart(40, 40, 0xA0), solidPart(40, 40, 0xB0), solidPart(40, 40, 0xC0)});
  ASSERT_TRUE(
      scrollSetUp(e, tall.s, ScrollRequest{Rect{0, 0, 800, 600}, kScrollUp, 2, 0, 0, 4, 0}));
  ASSERT_EQ(e.st.graphics.displayState, 2);  // the background scroll stands at its start
  ASSERT_TRUE(animLoad(e, 0, 0, 0, -1));
  animStart(e, 0);
  EXPECT_EQ(stepAt(1), 0);
  EXPECT_EQ(screenShade(100, 100), 0xA0);
  EXPECT_EQ(screenShade(139, 139), 0xA0);
  EXPECT_EQ(screenShade(140, 140), kPicture);
  const Surface scrollPicture = bufferSurface(e.st.graphics, kScrollWindowBuf);
  EXPECT_EQ(*pixelOf(scrollPicture, 100, 700), 0xA0);
  EXPECT_EQ(*pixelOf(scrollPicture, 100, 100), kPicture);
  EXPECT_EQ(stepAt(2), 1);
  EXPECT_EQ(screenShade(310, 110), kPicture);
  EXPECT_EQ(*pixelOf(scrollPicture, 310, 110), kPicture);
  EXPECT_EQ(stepAt(3), 2);
  EXPECT_EQ(screenShade(790, 590), 0xC0);
  EXPECT_EQ(screenShade(799, 599), 0xC0);
  EXPECT_EQ(*pixelOf(scrollPicture, 799, 1199), 0xC0);
  // Once the display is gone the frames are the screen's again.
  scrollReset(e);
  EXPECT_EQ(stepAt(4), 0);
  EXPECT_EQ(stepAt(5), 1);
  EXPECT_EQ(screenShade(310, 110), 0xB0);
}

}  // namespace
}  // namespace pendrelo
