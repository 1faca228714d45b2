// Preparing and playing the mosaic and noise effects on the screen buffers.
#include "graphics/screen_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/buffers.h"
#include "graphics/effect_frames.h"
#include "graphics/graphics_startup.h"
#include "support/engine_fixture.h"

namespace pendrelo {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytesOf(s) bytes from the start of the surface's pixels into a vector so frames can
// be compared by value.
Bytes bytesOfSurface(const Surface& s) {
  return Bytes(s.pixels, s.pixels + bytesOf(s));
}

// Gives each test fresh named buffers with seeded random pixels in the main buffer, and keeps a
// copy of them as the scene to compare against; the destructor releases the graphics again.
struct Rig {
  testing::TestEngine t;
  Engine& e = t.e();
  Bytes scene;
  Rig() {
    EXPECT_TRUE(createNamedBuffers(e));
    e.st.persist.config.bcgeffect = 1;
    std::mt19937 rng(3);
    Surface main = buf(kMainBuf);
    // Seed 3 makes the scene the same in every test and every run.
    for (size_t i = 0; i < bytesOf(main); ++i) main.pixels[i] = static_cast<uint8_t>(rng());
    scene = bytesOfSurface(main);
  }
  ~Rig() { releaseGraphics(e); }
  Surface buf(int index) { return bufferSurface(e.st.graphics, index); }
  Bytes frame(int k) { return bytesOfSurface(effectFrameOf(e.st.graphics, k)); }
};

TEST(PrepareMosaic, EachPartRendersItsFramesWithGrowingBlocks) {
  Rig rig;
  // Parts 0, 1 and 2 are prepared in turn; only all three together are then checked to have filled
  // every effect frame.
  prepareMosaic(rig.e, 3, 0);
  prepareMosaic(rig.e, 3, 1);
  prepareMosaic(rig.e, 3, 2);
  Bytes expected(rig.scene.size());
  for (int k = 0; k < kEffectFrameCount; ++k) {
    Surface want{expected.data(), 800, 600, 3};
    // Frame k must equal the main buffer mosaicked with blocks of 3*(k+1), e.g. k=1 uses blocks of
    // 6; the same expected buffer is overwritten for each frame.
    mosaicFrame(rig.buf(kMainBuf), want, 3 * (k + 1));
    EXPECT_EQ(rig.frame(k), expected) << k;
  }
  // Frame 0 lies at anmbuf's top: its top line is anmbuf's line 0.
  EXPECT_EQ(lineOf(effectFrameOf(rig.e.st.graphics, 0), 0), lineOf(rig.buf(kAnmBuf), 0));
  // The level passed to prepareMosaic stays recorded in the effects state.
  EXPECT_EQ(rig.e.st.graphics.effects.mosaicLevel, 3);
}

TEST(PlayMosaic, GrowthStaysAndSkipJumpsToTheCoarsest) {
  struct Case {
    int pulse, swell, grow;
    bool skip;
    bool endsOnLast;  // else on the unchanged scene
  };
  const Case cases[] = {{2, 0, 0, false, false},
                        {0, 2, 0, false, false},
                        {1, 1, 1, false, true},
                        {5, 5, 5, true, true}};
  for (const Case& c : cases) {
    Rig rig;
    prepareMosaic(rig.e, 4, 0);
    prepareMosaic(rig.e, 4, 1);
    prepareMosaic(rig.e, 4, 2);
    rig.e.st.input.skip_mode = c.skip;
    const uint32_t t0 = rig.t.host.nowMs();
    playMosaic(rig.e, c.pulse, c.swell, c.grow);
    const uint32_t took = rig.t.host.nowMs() - t0;
    // The main buffer ends either on frame 7, the coarsest frame checked here, or on the original
    // scene.
    EXPECT_EQ(bytesOfSurface(rig.buf(kMainBuf)), c.endsOnLast ? rig.frame(7) : rig.scene);
    if (c.grow != 0 && !c.skip) {
      EXPECT_EQ(bytesOfSurface(rig.buf(kBackBuf)), rig.frame(7));
    }
    EXPECT_EQ(rig.e.st.graphics.effects.effectShown, 1);
    if (c.skip) {
      // With skip mode on, playback must finish in under 16 ms.
      EXPECT_LT(took, 16u);
    }
    if (c.pulse == 2 && c.swell == 0) {
      EXPECT_GE(took, 4u * 32u);  // four pictures of 32 ms
    }
  }
}

TEST(PlayNoise, OrdersShowTheirFramesWithTheDelay) {
  // Both play orders are run, each on its own fresh rig.
  for (int order : {1, -1}) {
    Rig rig;
    prepareNoise(rig.e, 3, 1);
    EXPECT_EQ(rig.frame(0), rig.scene);  // a series starts from the scene itself
    EXPECT_NE(rig.frame(1), rig.frame(2));
    const uint32_t t0 = rig.t.host.nowMs();
    playNoise(rig.e, 4, order);
    const uint32_t took = rig.t.host.nowMs() - t0;
    // Frames 3 2 1 0 (or 0 1 2 3), 64 ms apart.
    EXPECT_GE(took, 3u * 64u);
    // Four frames leave three delays, so the time stays below four intervals of 64 ms.
    EXPECT_LT(took, 4u * 64u);
    const int last = order == 1 ? 0 : 3;
    EXPECT_EQ(bytesOfSurface(rig.buf(kMainBuf)), rig.frame(last));
    EXPECT_EQ(bytesOfSurface(rig.buf(kBackBuf)), rig.frame(last));
    // The order of 1 ends at frame 0 and the order of -1 leaves effectFrame at 4.
    EXPECT_EQ(rig.e.st.graphics.effects.effectFrame, order == 1 ? 0 : 4);
  }
}

TEST(NoiseFrames, SingleFrameWhilePreparingComesFromBackbufAndGoesThere) {
  Rig rig;
  Surface back = rig.buf(kBackBuf);
  std::memset(back.pixels, 0x40, bytesOf(back));
  // With preparing set, the frame is checked to come from the back buffer instead of the main
  // scene.
  rig.e.st.graphics.preparing = true;
  prepareNoise(rig.e, 5, 0);
  EXPECT_EQ(rig.frame(0), bytesOfSurface(back));  // noise of one colour is that colour
  // No noise frames are counted while the radius is still recorded.
  EXPECT_EQ(rig.e.st.graphics.effects.noiseFrames, 0);
  EXPECT_EQ(rig.e.st.graphics.effects.noiseRadius, 5);
  showNoiseFrame(rig.e, 0);
  EXPECT_EQ(bytesOfSurface(rig.buf(kMainBuf)), rig.scene);  // the screen is left alone
  EXPECT_EQ(rig.e.st.graphics.effects.effectFrame, 1);
  showNoiseFrame(rig.e, 8);  // beyond the series: nothing
  EXPECT_EQ(rig.e.st.graphics.effects.effectFrame, 1);
}

}  // namespace
}  // namespace pendrelo
