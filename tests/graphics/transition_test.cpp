/*
 * Checks the screen-transition routines against plain per-pixel formulas and against the graphics
 * state they leave behind. TransitionRig builds an engine driven by an input script and stages an
 * old picture on the main buffer and screen and a new one on the back buffer. It records the
 * host's frame and virtual time whenever the script's dump event fires. Each rule test then
 * searches elapsed times just before the dump for one whose formula reproduces the captured frame
 * byte for byte. The remaining tests cover the final commit, the ctrl skip, fast-forward, the
 * fallback times with effects off, out-changes, and the limits on duration indexes.
 */
#include "graphics/transition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/graphics_startup.h"
#include "graphics/primitives.h"
#include "support/engine_fixture.h"

namespace pendrelo {
namespace {

// Every picture and rule assumes this screen size. put and take copy exactly this many lines and
// columns, whatever size the surface has.
constexpr int kScreenW = 800, kScreenH = 600;
using Bytes = std::vector<uint8_t>;

// Pictures in line order (top line first), B,G,R, like the host's frame.
struct Picture {
  // Three bytes per pixel, with lines packed and no padding, so channel c of pixel (x,y) sits at
  // (y*800+x)*3+c.
  Bytes px = Bytes(static_cast<size_t>(kScreenW) * kScreenH * 3);
  // Example: pixel (1,2), channel 0 is at index (2*800+1)*3 = 4803.
  int at(int x, int y, int c) const { return px[(static_cast<size_t>(y) * kScreenW + x) * 3 + c]; }
};

// mt19937 is deterministic, so a given seed always gives the same picture and a failure can be
// reproduced.
Picture randomPicture(uint32_t seed) {
  std::mt19937 rng(seed);
  Picture p;
  for (uint8_t& b : p.px) b = static_cast<uint8_t>(rng());
  return p;
}
Picture solidPicture(uint8_t b, uint8_t g, uint8_t r) {
  Picture p;
  for (size_t i = 0; i < p.px.size(); i += 3) p.px[i] = b, p.px[i + 1] = g, p.px[i + 2] = r;
  return p;
}

// Copies one screen line at a time through lineOf, so only the first kScreenW*3 bytes of each
// surface line are written.
void put(const Surface& s, const Picture& p) {
  for (int y = 0; y < kScreenH; ++y)
    std::copy_n(&p.px[static_cast<size_t>(y) * kScreenW * 3], kScreenW * 3, lineOf(s, y));
}
Picture take(const Surface& s) {
  Picture p;
  for (int y = 0; y < kScreenH; ++y)
    std::copy_n(lineOf(s, y), kScreenW * 3, &p.px[static_cast<size_t>(y) * kScreenW * 3]);
  return p;
}

// Mixes o toward n with weight w out of 256, rounding down through the shift. Example: o=100,
// n=200, w=128 gives (12800+25600)>>8 = 150. w=0 gives o and w=256 gives n. w=255 falls short:
// o=0, n=255 gives 65025>>8 = 254.
int lerpFloor(int o, int n, int w) {
  return (o * (256 - w) + n * w) >> 8;
}

// A fresh engine with the old scene shown and the new one prepared; the script's dump events
// capture the frame on the screen and the time.
struct TransitionRig {
  testing::TestEngine t;
  // Members are initialised in declaration order, so t already exists when e is bound to its
  // engine.
  Engine& e = t.e();
  Picture shown;
  uint32_t shownAt = 0;
  explicit TransitionRig(const std::string& script = "") : t(script) {
    // Every rig starts with bcgeffect 1. The effects-off test sets it back to 0 and expects the
    // plain fade times.
    EXPECT_TRUE(createNamedBuffers(e));
    e.st.persist.config.bcgeffect = 1;
    // Each dump overwrites shown and shownAt, so they hold the last dump's frame and time.
    t.host.setDumpHandler([this](const std::string&) {
      shown.px = t.host.frame();
      shownAt = t.host.nowMs();
    });
  }
  ~TransitionRig() { releaseGraphics(e); }
  Surface buf(int index) { return bufferSurface(e.st.graphics, index); }
  // The order matters. The old picture is written to the main buffer and presented before the new
  // one goes to the back buffer, so the screen shows the old scene when the transition starts.
  void stage(const Picture& old, const Picture& fresh) {
    put(buf(kMainBuf), old);
    presentScreen(e);
    put(buf(kBackBuf), fresh);
  }
  Picture screen() {
    Picture p;
    p.px = t.host.frame();
    return p;
  }
};

// The frame shown at the dump came from some elapsed time shortly before it; one evaluation of
// the rule over the whole screen must give it exactly.
using PixelRule = std::function<int(uint32_t elapsed, int x, int y, int c)>;
// Returns at the first byte that differs. A full match calls the rule 800*600*3 = 1,440,000 times.
bool frameMatches(const Picture& frame, const PixelRule& rule, uint32_t elapsed) {
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x)
      for (int c = 0; c < 3; ++c)
        if (frame.at(x, y, c) != rule(elapsed, x, y, c)) return false;
  return true;
}

// Gives the elapsed share of the duration on a 0..scale range, rounded down and capped at scale.
// The int64_t keeps elapsed*scale from overflowing. Example: elapsed 200, duration 400, scale 255
// gives 127; elapsed 500 gives 255.
int progress(uint32_t elapsed, int duration, int scale) {
  return std::min<int>(scale, static_cast<int>(int64_t{elapsed} * scale / duration));
}

TEST(Transitions, MiddleFrameOfEachRuleAgainstAPlainComputation) {
  const Picture old = randomPicture(1), fresh = randomPicture(2);
  struct Case {
    const char* name;
    std::function<void(Engine&)> run;
    PixelRule rule;
  };
  // The durations written into each rule (400, 1000 and 1500 ms) are the times the routine is
  // expected to take with the arguments it is given here.
  const Case cases[] = {
      {"crossfade", [](Engine& e) { fadeIn(e, 2, false); },
       [&](uint32_t el, int x, int y, int c) {
         return lerpFloor(old.at(x, y, c), fresh.at(x, y, c), progress(el, 400, 255));
       }},
      {"fade to black on mainbuf", [](Engine& e) { fadeOut(e, 2, false, 0); },
       [&](uint32_t el, int x, int y, int c) {
         return std::max(0, old.at(x, y, c) - progress(el, 400, 255));
       }},
      {"colour fade to red", [](Engine& e) { fadeOutColour(e, 2, 13); },
       [&](uint32_t el, int x, int y, int c) {
         return lerpFloor(old.at(x, y, c), c == 2 ? 255 : 0, progress(el, 400, 255));
       }},
      {"hard mask (gradient 0)", [](Engine& e) { gradientWipeIn(e, 2, 0); },
       [&](uint32_t el, int x, int y, int c) {
         // The column maps to a mask value from 0 to 255, and a column turns new once that value
         // is at or below progress. Example: x=400 gives 128, so it switches when progress reaches
         // 128, at 500 ms.
         return x * 256 / kScreenW <= progress(el, 1000, 256) ? fresh.at(x, y, c) : old.at(x, y, c);
       }},
      {"soft mask (soft gradient 1)", [](Engine& e) { softWipeIn(e, 2, 1); },
       [&](uint32_t el, int x, int y, int c) {
         int m = x * 256 / kScreenW, p = progress(el, 1000, 256);
         // Up to half time the weight grows as m*2p/256. After that it is m+2p-256, capped at 255.
         // Example with m=128: p=64 gives 64, and p=192 gives 256, which is capped to 255.
         int w = p <= 128 ? m * 2 * p / 256 : std::min(255, m + 2 * p - 256);
         return lerpFloor(old.at(x, y, c), fresh.at(x, y, c), w);
       }},
      {"hard mask with crossfade (box)",
       [](Engine& e) {
         boxWipeIn(e, 2, Point{400, 300}, false);
       },
       [&](uint32_t el, int x, int y, int c) {
         // Each axis maps its distance from the centre (400,300) to 0..255, and the larger of the
         // two draws a square that grows from the centre. The result then crossfades by p from old
         // toward that mix, so outside the box the pixel stays old.
         int hx = x < 400 ? 255 - x * 255 / 400 : (x - 400) * 255 / 400;
         int vy = y < 300 ? 255 - y * 255 / 300 : (y - 300) * 255 / 300;
         int p = progress(el, 1500, 256);
         int over = std::max(hx, vy) <= p ? fresh.at(x, y, c) : old.at(x, y, c);
         return lerpFloor(old.at(x, y, c), over, p);
       }},
      {"slide", [](Engine& e) { slideIn(e, 0, 0); },
       [&](uint32_t el, int x, int y, int c) {
         // s columns of the new scene slide in from the left, taken from its right edge, and the
         // old scene shifts right by s. Example: s=200 shows fresh column 600 at x=0 and old
         // column 0 at x=200.
         int s = progress(el, 1000, kScreenW);
         return x < s ? fresh.at(x - s + kScreenW, y, c) : old.at(x - s, y, c);
       }},
      {"rotation", [](Engine& e) { rotateIn(e, 2); },
       [&](uint32_t el, int x, int y, int c) {
         // The angle grows 90 degrees over 1000 ms. Sine and cosine are floored to 16.16 fixed
         // point before use.
         double theta = el * 90.0 / 1000 * std::numbers::pi / 180;
         int64_t sn = static_cast<int64_t>(std::floor(std::sin(theta) * 65536));
         int64_t cs = static_cast<int64_t>(std::floor(std::cos(theta) * 65536));
         // Each screen pixel is offset by p and rotated back into the old picture. Where it lands
         // inside, the old pixel shows; elsewhere the new one does. At el=0, sn=0, cs=65536 and
         // p=0, so sx=x and sy=y, the identity.
         int64_t p = progress(el, 1000, 256), dx = x + p, dy = y - (kScreenH - 1) + 2 * p;
         int64_t sx = (cs * dx - sn * dy) >> 16,
                 sy = ((kScreenH - 1) * 65536 + sn * dx + cs * dy) >> 16;
         bool inside = sx >= 0 && sy >= 0 && sx < kScreenW && sy < kScreenH;
         return inside ? old.at(static_cast<int>(sx), static_cast<int>(sy), c) : fresh.at(x, y, c);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh rig whose script dumps at 195 ms, so no state carries over between
    // cases.
    TransitionRig rig("195 dump middle\n");
    rig.stage(old, fresh);
    uint32_t start = rig.t.host.nowMs();
    c.run(rig.e);
    ASSERT_FALSE(rig.shown.px.empty()) << "no frame was captured";
    uint32_t at = rig.shownAt - start;
    bool matched = false;
    // Tries elapsed times at, at-1 and so on down to at-29, because the frame on screen was drawn
    // at some moment before the dump.
    for (uint32_t el = at; el + 30 > at && !matched; --el)
      matched = frameMatches(rig.shown, c.rule, el);
    EXPECT_TRUE(matched) << "no elapsed time up to " << at << " ms gives this frame";
  }
}

// The zoom's box stretch is not bit-exact to any other stretch, so its geometry is checked: the
// new scene grows from the centre over the old one.
TEST(Transitions, ZoomGrowsTheNewSceneFromTheCentre) {
  TransitionRig rig("255 dump middle\n");
  rig.stage(solidPicture(10, 20, 30), solidPicture(200, 100, 50));
  uint32_t start = rig.t.host.nowMs();
  zoomIn(rig.e, 2, false, false);  // 1000 ms
  // Progress is taken 10 ms before the dump, and the probes sit 2 or 3 pixels inside or outside
  // the box edges, so a small timing or rounding difference does not change the verdict. Example:
  // p=128 gives w=400, h=300, left=200, top=150.
  int p = progress(rig.shownAt - start - 10, 1000, 256);
  int w = kScreenW * p / 256, h = kScreenH * p / 256, left = kScreenW / 2 - kScreenW * p / 512,
      top = kScreenH / 2 - h / 2;
  auto isNew = [&](int x, int y) { return rig.shown.at(x, y, 0) == 200; };
  EXPECT_TRUE(isNew(left + 2, top + 2));
  EXPECT_TRUE(isNew(left + w - 3, top + h - 3));
  EXPECT_FALSE(isNew(left - 3, top + 2));
  EXPECT_FALSE(isNew(left + 2, top + h + 3));
  // The corner lies outside the box at the middle frame, so it keeps the old blue byte 10.
  EXPECT_EQ(rig.shown.at(0, 0, 0), 10);
  EXPECT_EQ(rig.screen().px, solidPicture(200, 100, 50).px);
}

TEST(Transitions, TheCommitLeavesBackbufOnScreen) {
  TransitionRig rig;
  const Picture fresh = randomPicture(4);
  rig.stage(randomPicture(3), fresh);
  GraphicsState& g = rig.e.st.graphics;
  // Set before the wipe so that the test shows the commit clears it.
  g.preparing = true;
  // With index 0 the wipe commits at once. The main buffer and the screen must then both hold the
  // back buffer's picture, with every flag and counter reset.
  circleWipeIn(rig.e, 0, Point{100, 100});
  EXPECT_EQ(take(rig.buf(kMainBuf)).px, fresh.px);
  EXPECT_EQ(rig.screen().px, fresh.px);
  EXPECT_FALSE(g.preparing || g.scenePending || g.screenBlank);
  EXPECT_EQ(g.transitionActive, 0);
  EXPECT_EQ(g.displayState, 0);
  EXPECT_EQ(g.lastFadeColour, -1);
}

TEST(Transitions, CtrlSkipStopsTheFramesAndStillCommits) {
  TransitionRig rig("100 dump skip\n");
  // Replaces the rig's capturing handler. The dump at 100 ms sets ctrl_skip, and the 1600 ms fade
  // must stop within 30 ms yet still leave the new scene on the main buffer and the screen.
  rig.t.host.setDumpHandler([&](const std::string&) { rig.e.st.input.ctrl_skip = true; });
  const Picture fresh = randomPicture(6);
  rig.stage(randomPicture(5), fresh);
  fadeIn(rig.e, 4, false);  // 1600 ms
  EXPECT_LT(rig.t.host.nowMs(), 130u);
  EXPECT_EQ(take(rig.buf(kMainBuf)).px, fresh.px);
  EXPECT_EQ(rig.screen().px, fresh.px);
}

TEST(Transitions, APlainClickDoesNotStopAChange) {
  // A click at 100 ms must not shorten the 400 ms fade.
  TransitionRig rig("100 click 400 300\n");
  rig.stage(randomPicture(5), randomPicture(6));
  fadeIn(rig.e, 2, false);
  EXPECT_GE(rig.t.host.nowMs(), 400u);
}

TEST(Transitions, FastForwardDrawsNothingAndKeepsTheFlags) {
  TransitionRig rig;
  const Picture old = randomPicture(7);
  rig.stage(old, randomPicture(8));
  GraphicsState& g = rig.e.st.graphics;
  // With fast_forward on, fadeOut only marks a scene as pending, and stripeWipeIn clears the
  // pending and blank flags. Neither draws nor spends more than a few ms of virtual time.
  rig.e.st.vm.fast_forward = 1;
  fadeOut(rig.e, 3, false, 0);
  EXPECT_TRUE(g.scenePending);
  g.screenBlank = true;
  stripeWipeIn(rig.e, 3, 0);
  EXPECT_FALSE(g.scenePending || g.screenBlank);
  EXPECT_LT(rig.t.host.nowMs(), 5u);
  EXPECT_EQ(take(rig.buf(kMainBuf)).px, old.px);
}

TEST(Transitions, EffectsOffFallBackToThePlainFadeTimes) {
  struct {
    std::function<void(Engine&)> run;
    uint32_t least, most;
  } cases[] = {
      {[](Engine& e) {
         circleWipeIn(e, 1, Point{0, 0});
       },
       200, 215},                                                 // D1, not D3's 700
      {[](Engine& e) { patternWipeOut(e, 0, 3, 0); }, 100, 115},  // D1, not D8's 4000
  };
  for (auto& c : cases) {
    TransitionRig rig;
    rig.e.st.persist.config.bcgeffect = 0;
    rig.stage(randomPicture(1), randomPicture(2));
    c.run(rig.e);
    // The upper bound allows up to 15 ms past the plain duration for the last frames.
    EXPECT_GE(rig.t.host.nowMs(), c.least);
    EXPECT_LE(rig.t.host.nowMs(), c.most);
  }
}

TEST(Transitions, OutChangesEndOnTheirColour) {
  const Picture old = randomPicture(9);
  {
    TransitionRig rig;  // half to black: every byte 127 lower
    rig.stage(old, old);
    fadeOut(rig.e, 0, true, 0);
    Picture main = take(rig.buf(kMainBuf));
    for (size_t i = 0; i < old.px.size(); ++i) ASSERT_EQ(main.px[i], std::max(0, old.px[i] - 127));
    // A half change leaves the screen not blank and records lastChangeHalf.
    EXPECT_FALSE(rig.e.st.graphics.screenBlank);
    EXPECT_TRUE(rig.e.st.graphics.lastChangeHalf);
  }
  {
    TransitionRig rig;  // a wipe to white
    rig.stage(old, old);
    // Index 0 ends the wipe at once. The main buffer ends solid in colour 15, which lastFadeColour
    // records, and scenePending stays set for the next in-change.
    gradientWipeOut(rig.e, 0, 1, 15);
    EXPECT_EQ(take(rig.buf(kMainBuf)).px, solidPicture(255, 255, 255).px);
    EXPECT_EQ(rig.e.st.graphics.lastFadeColour, 15);
    EXPECT_TRUE(rig.e.st.graphics.scenePending);
  }
  {
    TransitionRig rig;  // to black on a blank screen: nothing is drawn
    rig.stage(old, old);
    rig.e.st.graphics.screenBlank = true;
    // The screen is already blank, so fadeOut to black draws nothing and takes under 5 ms, but it
    // still sets scenePending.
    fadeOut(rig.e, 3, false, 0);
    EXPECT_EQ(take(rig.buf(kMainBuf)).px, old.px);
    EXPECT_TRUE(rig.e.st.graphics.scenePending);
    EXPECT_LT(rig.t.host.nowMs(), 5u);
  }
}

// Indexes outside a table are limited to its ends. In D1, -3 gives the same 100 ms as index 0, and
// 9 gives the last entry, 3200 ms.
TEST(Transitions, DurationIndexesAreLimited) {
  EXPECT_EQ(durationMs(DurationTable::D1, -3), 100);
  EXPECT_EQ(durationMs(DurationTable::D1, 9), 3200);
  EXPECT_EQ(durationMs(DurationTable::D8, 2), 7000);
  EXPECT_EQ(durationMs(DurationTable::D11, 5), 3500);
}

}  // namespace
}  // namespace pendrelo
