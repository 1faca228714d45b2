#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/graphics_startup.h"
#include "graphics/primitives.h"
#include "graphics/transition.h"
#include "support/engine_fixture.h"

namespace pendrelo {
namespace {

constexpr int kW = 800, kH = 600;
using Bytes = std::vector<uint8_t>;

// The screen's line y (top first), as the host shows it.
Bytes shownLine(const Bytes& frame, int y) {
  auto first = frame.begin() + static_cast<ptrdiff_t>(y) * kW * 3;
  return Bytes(first, first + kW * 3);
}

struct ShakeTest : ::testing::Test {
  testing::TestEngine t{"10 dump a\n35 dump b\n60 dump c\n85 dump d\n"};
  Engine& e = t.e();
  std::vector<Bytes> frames;
  Bytes scene;
  void SetUp() override {
    ASSERT_TRUE(createNamedBuffers(e));
    Surface main = bufferSurface(e.st.graphics, kMainBuf);
    std::mt19937 rng(3);
    for (size_t i = 0; i < bytesOf(main); ++i) main.pixels[i] = static_cast<uint8_t>(rng());
    presentScreen(e);
    scene = t.host.frame();
    t.host.setDumpHandler([this](const std::string&) { frames.push_back(t.host.frame()); });
  }
  void TearDown() override { releaseGraphics(e); }
};

// What makes the scene itself move rather than the message windows.
enum class Moving { BackgroundPicture, CharacterOnStage, HalfChange };
struct SceneMovesTest : ShakeTest, ::testing::WithParamInterface<Moving> {};

// The scene moves 24 pixels up, as it was, 24 down, as it was, 25 ms each; the band the picture
// leaves keeps its old pixels.
TEST_P(SceneMovesTest, ThroughFourPhases) {
  switch (GetParam()) {
    case Moving::BackgroundPicture:
      e.st.stage.background_code = 25;
      break;
    case Moving::CharacterOnStage:  // over a plain colour
      e.st.stage.background_code = 3;
      e.st.stage.stage_count = 1;
      break;
    case Moving::HalfChange:
      e.st.graphics.lastChangeHalf = true;
      break;
  }
  shake(e, 24, 1);
  EXPECT_GE(t.host.nowMs(), 100u);
  EXPECT_LE(t.host.nowMs(), 104u);
  ASSERT_EQ(frames.size(), 4u);
  for (int y : {0, 300, kH - 25}) EXPECT_EQ(shownLine(frames[0], y), shownLine(scene, y + 24)) << y;
  EXPECT_EQ(shownLine(frames[0], kH - 1), shownLine(scene, kH - 1));
  EXPECT_EQ(frames[1], scene);
  for (int y : {24, 300, kH - 1}) EXPECT_EQ(shownLine(frames[2], y), shownLine(scene, y - 24)) << y;
  EXPECT_EQ(shownLine(frames[2], 0), shownLine(scene, 0));
  EXPECT_EQ(frames[3], scene);
  EXPECT_EQ(t.host.frame(), scene);
}
INSTANTIATE_TEST_SUITE_P(Shake, SceneMovesTest,
                         ::testing::Values(Moving::BackgroundPicture, Moving::CharacterOnStage,
                                           Moving::HalfChange));

// Over a plain colour with an empty stage the visible message windows move instead.
TEST_F(ShakeTest, OverAPlainColourTheWindowsMove) {
  e.st.text.visibleWindows = {0};
  e.st.text.windows[0].pos = Point{100, 300};
  e.st.graphics.overlays.messageWindows = [](Engine& en, Surface& target, const Rect& clip) {
    Point p = en.st.text.windows[0].pos;
    Rect r{std::max(p.x, clip.left), std::max(p.y, clip.top), std::min(p.x + 10, clip.right),
           std::min(p.y + 10, clip.bottom)};
    if (!r.empty()) fillRect(target, r, 0xFFFFFFFF, kModeCopy);
  };
  presentScreen(e);
  Bytes withWindow = t.host.frame();
  shake(e, 24, 1);
  ASSERT_EQ(frames.size(), 4u);
  auto at = [](const Bytes& f, int x, int y) { return f[(static_cast<size_t>(y) * kW + x) * 3]; };
  EXPECT_EQ(at(frames[0], 105, 281), 255);  // the window 24 pixels up
  EXPECT_EQ(at(frames[0], 105, 301), at(scene, 105, 301));
  EXPECT_EQ(shownLine(frames[0], 0), shownLine(scene, 0));  // the scene stays
  EXPECT_EQ(frames[1], withWindow);
  EXPECT_EQ(at(frames[2], 105, 325), 255);
  EXPECT_EQ(frames[3], withWindow);
  EXPECT_EQ(e.st.text.windows[0].pos.y, 300);
}

TEST_F(ShakeTest, AnUnknownTypeMovesNothingButTakesItsTime) {
  e.st.stage.background_code = 25;
  shakeStep(e, 9, 24);
  EXPECT_GE(t.host.nowMs(), 50u);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], scene);
  EXPECT_EQ(frames[1], scene);
}

// The frame timer steps a running quake every fifth tick, up and down in turn.
TEST_F(ShakeTest, TheQuakeStepsOnTheFrameTimer) {
  ShellState& s = e.st.shell;
  e.st.stage.background_code = 25;
  s.quakeState = 1;
  s.ticks = 5;
  quakeTick(e);
  EXPECT_EQ(s.quakeState, 3);
  EXPECT_EQ(s.lastQuakeTick, 5u);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(shownLine(frames[0], 0), shownLine(scene, 15));  // up 15 pixels
  s.ticks = 9;
  quakeTick(e);
  EXPECT_EQ(s.quakeState, 3);  // too soon
  s.ticks = 10;
  quakeTick(e);
  EXPECT_EQ(s.quakeState, 1);
  s.quakeState = 0;
  s.ticks = 100;
  uint32_t before = t.host.nowMs();
  quakeTick(e);
  EXPECT_EQ(t.host.nowMs(), before);
}

}  // namespace
}  // namespace pendrelo
