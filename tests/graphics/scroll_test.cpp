// Scrolling displays: the speed plan, the start view of each direction, the background timer's
// steps, and where every combination of start and end effect leaves the viewport.
#include "graphics/scroll.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/graphics_startup.h"
#include "graphics/test_surface.h"
#include "support/engine_fixture.h"

namespace pendrelo {
namespace {

using testing::OwnedSurface;
using Pixel = std::vector<uint8_t>;

// Every pixel of a picture tells where it lies: B, G the low bytes of x and y, R their high
// nibbles. Nothing in it is black, so a black viewport is told apart.
Pixel colourAt(int32_t x, int32_t y) {
  return {static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(y & 0xFF),
          static_cast<uint8_t>(0x80 | ((x >> 8) << 4) | (y >> 8))};
}

OwnedSurface placePicture(int32_t w, int32_t h) {
  OwnedSurface p(w, h, 3);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      Pixel c = colourAt(x, y);
      p.set(x, y, {c[0], c[1], c[2]});
    }
  return p;
}

struct ScrollRig {
  testing::TestEngine t;
  Engine& e = t.e();
  ScrollRig() { EXPECT_TRUE(createNamedBuffers(e)); }
  ~ScrollRig() { releaseGraphics(e); }
  Pixel mainAt(int32_t x, int32_t y) {
    const uint8_t* p = pixelOf(bufferSurface(e.st.graphics, kMainBuf), x, y);
    return {p[0], p[1], p[2]};
  }
  // Whether the viewport of mainbuf shows the picture with `from` at its top-left.
  bool viewShows(const Rect& view, Point from) {
    for (int32_t y = view.top; y < view.bottom; y += 3)
      for (int32_t x = view.left; x < view.right; x += 3)
        if (mainAt(x, y) != colourAt(from.x + x - view.left, from.y + y - view.top)) return false;
    return true;
  }
  bool viewBlack(const Rect& view, int most) {
    for (int32_t y = view.top; y < view.bottom; ++y)
      for (int32_t x = view.left; x < view.right; ++x)
        for (uint8_t v : mainAt(x, y))
          if (v > most) return false;
    return true;
  }
};

TEST(PlanSpeed, IntervalFromTheTimeOrAsFastAsPossible) {
  struct Case {
    int32_t fps, picture, view;
    int start, step, seconds;
    bool met;
    int32_t interval;
  };
  const Case cases[] = {
      {1000, 1800, 600, 0, 8, 0, true, 1},    // no time: 1 ms
      {1000, 1800, 600, 0, 0, 3, true, 1},    // no step: 1 ms
      {1000, 1800, 600, 0, 8, 3, true, 20},   // 150 steps in 3 s
      {1000, 1800, 600, 2, 8, 3, true, 13},   // edge starts travel the whole picture
      {10, 1800, 600, 0, 8, 3, false, 1},     // 150 frames of 99 ms overhead exceed 3 s
      {1000, 600, 600, 0, 8, 2, true, 2000},  // nothing to travel: one step
  };
  for (const Case& c : cases) {
    ScrollState s;
    s.framesPerSecond = c.fps;
    EXPECT_EQ(planSpeed(s, c.picture, c.view, c.start, c.step, c.seconds), c.met) << c.interval;
    EXPECT_EQ(s.stepInterval, c.interval);
  }
}

TEST(ScrollSetUp, EachDirectionStartsAtItsEdge) {
  const Rect view{10, 20, 110, 80};  // 100 x 60
  struct Case {
    int direction;
    int32_t pw, ph;
    Point start;
  };
  const Case cases[] = {{kScrollUp, 100, 200, {0, 140}},
                        {kScrollDown, 100, 200, {0, 0}},
                        {kScrollRight, 300, 60, {0, 0}},
                        {kScrollLeft, 300, 60, {200, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    ScrollRig rig;
    OwnedSurface picture = placePicture(c.pw, c.ph);
    ASSERT_TRUE(scrollSetUp(rig.e, picture.s, ScrollRequest{view, c.direction, 0, 0, 0, 4, 0}));
    EXPECT_TRUE(rig.viewShows(view, c.start));
    const ScrollState& s = rig.e.st.graphics.scroll;
    EXPECT_EQ(s.snapshot.active, 1);
    EXPECT_EQ(s.snapshot.offsetX, c.start.x);
    EXPECT_EQ(s.snapshot.offsetY, c.start.y);
    EXPECT_GE(s.framesPerSecond, 1);
    // The work copy is back at the screen's size; the scroll buffer keeps the picture.
    EXPECT_EQ(bufferSurface(rig.e.st.graphics, kCgBuf).height, 600);
    EXPECT_EQ(bufferSurface(rig.e.st.graphics, kScrollWindowBuf).height, c.ph);
  }
}

TEST(ScrollTimer, DistanceOf600InStepsOf8TakesSeventyFiveTicks) {
  ScrollRig rig;
  const Rect view{0, 0, 100, 50};
  OwnedSurface picture = placePicture(100, 650);
  ASSERT_TRUE(scrollSetUp(rig.e, picture.s, ScrollRequest{view, kScrollUp, 2, 0, 0, 8, 0}));
  GraphicsState& g = rig.e.st.graphics;
  EXPECT_EQ(g.displayState, 2);
  int moves = 0;
  for (int tick = 0; tick < 80 && g.scroll.direction != -1; ++tick) {
    const int32_t before = g.scroll.progress;
    scrollTimerTick(rig.e);
    if (g.scroll.direction == -1) break;
    ++moves;
    EXPECT_EQ(g.scroll.progress, before + 8);
    EXPECT_GE(g.scroll.paint.srcY, 0);  // never beyond the picture
    if (moves == 75) {
      EXPECT_EQ(g.scroll.paint.srcY, 0);
      EXPECT_TRUE(rig.viewShows(view, {0, 0}));
      EXPECT_EQ(g.scroll.snapshot.offsetY, 0);  // a save now keeps the place reached
    }
  }
  EXPECT_EQ(moves, 75);
  EXPECT_EQ(g.scroll.direction, -1);
  EXPECT_EQ(g.displayState, 0);
}

TEST(ScrollTimer, AScreenTakenOverEndsTheBackgroundScroll) {
  ScrollRig rig;
  OwnedSurface picture = placePicture(100, 650);
  const Rect view{0, 0, 100, 50};
  ASSERT_TRUE(scrollSetUp(rig.e, picture.s, ScrollRequest{view, kScrollUp, 2, 0, 0, 8, 0}));
  rig.e.st.graphics.displayState = 0;  // a background command's refresh
  scrollTimerTick(rig.e);
  EXPECT_EQ(rig.e.st.graphics.scroll.direction, -1);
  EXPECT_EQ(rig.e.st.graphics.scroll.progress, 0);
}

// Every start and end effect in each direction: the run ends, and the viewport shows the final
// view (end effect 0, also after a negative start), is dissolved to black (2) or has moved out
// (3); a negative start moves nothing.
TEST(ScrollRun, EveryEffectEndsWhereItShould) {
  const Rect view{20, 30, 80, 70};  // 60 x 40
  for (int direction = 0; direction < 4; ++direction) {
    const bool vertical = direction < 2;
    const int32_t pw = vertical ? 60 : 140, ph = vertical ? 120 : 40;
    const Point end = direction == kScrollDown    ? Point{0, 80}
                      : direction == kScrollRight ? Point{80, 0}
                                                  : Point{0, 0};
    for (int start = -1; start <= 4; ++start) {
      for (int endEffect : {0, 2, 3}) {
        SCOPED_TRACE(::testing::Message() << direction << " " << start << " " << endEffect);
        ScrollRig rig;
        OwnedSurface picture = placePicture(pw, ph);
        ASSERT_TRUE(scrollSetUp(rig.e, picture.s,
                                ScrollRequest{view, direction, 1, start, endEffect, 4, 0}));
        EXPECT_EQ(rig.e.st.graphics.displayState, 0);
        EXPECT_EQ(rig.e.st.graphics.scroll.offsetX, end.x);
        EXPECT_EQ(rig.e.st.graphics.scroll.offsetY, end.y);
        if (endEffect == 0) {
          EXPECT_TRUE(rig.viewShows(view, end));
        } else if (start < 0) {
          continue;  // nothing moved and no end was drawn
        } else if (endEffect == 2) {
          EXPECT_TRUE(rig.viewBlack(view, start == 4 ? 128 : 3));
        } else {
          EXPECT_TRUE(rig.viewBlack(view, 0));
        }
      }
    }
  }
}

TEST(ScrollRun, RightClickStopsAndStillShowsTheEndButALeftClickDoesNot) {
  const Rect view{0, 0, 100, 50};
  for (bool right : {true, false}) {
    ScrollRig rig;
    OwnedSurface picture = placePicture(100, 650);
    if (right)
      rig.e.st.input.cancel_held = true;
    else
      rig.e.st.input.click_flag = true;
    const uint32_t t0 = rig.t.host.nowMs();
    ASSERT_TRUE(scrollSetUp(rig.e, picture.s, ScrollRequest{view, kScrollUp, 1, 0, 0, 2, 3}));
    const uint32_t took = rig.t.host.nowMs() - t0;
    // One second measures the drawing speed; the run itself paces 300 steps over 3 s.
    if (right)
      EXPECT_LT(took, 1100u);
    else
      EXPECT_GE(took, 3900u);
    EXPECT_TRUE(rig.viewShows(view, {0, 0}));
    EXPECT_EQ(rig.e.st.graphics.displayState, 0);
  }
}

TEST(ScrollContinue, RunsThePictureSetUpBefore) {
  ScrollRig rig;
  const Rect view{0, 0, 100, 50};
  OwnedSurface picture = placePicture(300, 50);
  ASSERT_TRUE(scrollSetUp(rig.e, picture.s, ScrollRequest{view, kScrollLeft, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(rig.viewShows(view, {200, 0}));
  scrollContinue(rig.e, kScrollRight, 0, 0, 10, 0);
  EXPECT_TRUE(rig.viewShows(view, {200, 0}));
  EXPECT_EQ(rig.e.st.graphics.scroll.snapshot.offsetX, 200);
  scrollContinue(rig.e, kScrollLeft, 0, 0, 10, 0);
  EXPECT_TRUE(rig.viewShows(view, {0, 0}));
}

TEST(ScrollOverlay, RisesOverTheKeptSceneAndEndsAtThePictureBottom) {
  ScrollRig rig;
  OwnedSurface picture = placePicture(60, 100), none(0, 0, 3);
  none.s.pixels = nullptr;
  const Surface main = bufferSurface(rig.e.st.graphics, kMainBuf);
  std::fill(main.pixels, main.pixels + bytesOf(main), uint8_t{0x11});
  const Rect view{50, 60, 110, 100};  // at (50, 60), 60 x 40
  ScrollRequest r{Rect{50, 60, 60, 40}, kScrollDown, 0, 0, 0, 5, 0};
  scrollOverlay(rig.e, picture.s, none.s, r);
  EXPECT_TRUE(rig.viewShows(view, {0, 0}));
  r.runMode = 1;
  r.startEffect = 1;
  scrollOverlay(rig.e, picture.s, none.s, r);
  EXPECT_TRUE(rig.viewShows(view, {0, 60}));
  EXPECT_EQ(rig.mainAt(49, 60), (Pixel{0x11, 0x11, 0x11}));  // the scene around it stays
}

}  // namespace
}  // namespace pendrelo
