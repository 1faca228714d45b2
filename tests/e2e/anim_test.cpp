// Animation channels in headless runs: the frame on screen at chosen times, and the rest
// picture after a stop.
#include <gtest/gtest.h>

#include "anim/anim_file.h"
#include "input_run.h"
#include "stage_run.h"
#include "support/archive_writer.h"

namespace pendrelo::testing {
namespace {

AnimPartPixels square(uint8_t b, uint8_t g, uint8_t r) {
  AnimPartPixels p{40, 40, {}};
  for (int i = 0; i < 40 * 40; ++i) p.bgr.insert(p.bgr.end(), {b, g, r});
  return p;
}

TEST(AnimChannels, FramesFollowTheirTicksAndAStopShowsFrameZero) {
  GamePictures pictures;
  pictures.event[100] = solidPng(800, 600, 0xFF203040);
  InputRun r("anim_channels", pictures);
  std::string out;
  ASSERT_TRUE(r.assemble("anim_channels.scn", out)) << out;
  AnimFrame red{0, 4, 100, 100, 0}, green{1, 4, 100, 100, 0};
  writeBytes(r.game + "/anim00.anm", archiveBytes({storedEntry(encodeAnimFile(
                                         {red, green}, {square(0, 0, 255), square(0, 255, 0)}))}));
  // Frame 0 shows for four 50 ms ticks from the first step, then frame 1, and so on.
  r.run(
      "120 shot HOME/a.png\n320 shot HOME/b.png\n520 shot HOME/c.png\n720 shot HOME/d.png\n"
      "2200 shot HOME/stopped.png\n",
      {"--run-ms", "2400"});
  struct Case {
    const char* shot;
    uint8_t r, g;
  } cases[] = {{"a", 255, 0}, {"b", 0, 255}, {"c", 255, 0}, {"d", 0, 255}, {"stopped", 255, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    Shot shot;
    ASSERT_TRUE(shot.read(r.home + "/" + c.shot + ".png")) << r.result.output;
    Rect box = shot.boxOf(c.r, c.g, 0);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.top, 100);
    EXPECT_EQ(box.right, 140);
    EXPECT_EQ(box.bottom, 140);
  }
}

}  // namespace
}  // namespace pendrelo::testing
