// Animation channels in headless runs: the frame on screen at chosen times, the rest picture
// after a stop, a random loop's count, and a running animation through a save and a load.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "anim/anim_file.h"
#include "input_run.h"
#include "rgb_shot.h"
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

void writeAnimation(InputRun& r, const std::vector<AnimFrame>& frames,
                    const std::vector<AnimPartPixels>& parts) {
  writeBytes(r.game + "/anim00.anm", archiveBytes({storedEntry(encodeAnimFile(frames, parts))}));
}

// The frames channel 0 drew, one entry per draw, from dumps taken more often than frames change.
std::vector<int> drawnFrames(const InputRun& r, int from, int to, int every) {
  std::vector<int> drawn;
  int lastCount = -1;  // the first dump may come after a few draws
  for (int t = from; t <= to; t += every) {
    const nlohmann::json d = r.dump("d" + std::to_string(t) + ".json");
    if (d.is_discarded() || d["anim"].empty()) continue;
    const int count = d["anim"][0]["drawn"].get<int>();
    if (lastCount >= 0) {
      EXPECT_LE(count - lastCount, 1) << "a draw between dumps was missed at " << t;
    }
    if (count != lastCount) drawn.push_back(d["anim"][0]["current"].get<int>());
    lastCount = count;
  }
  return drawn;
}

// Frames 0 (red), 1 (green), a control frame back to 1 a random number of times (random(5) - 1
// below 1 steps over it, so 0 to 3 jumps), then 3 (blue): every cycle shows green 1 to 4
// times. The counts come from the engine's own random, so two runs draw the same frames.
TEST(AnimChannels, ARandomLoopRepeatsWithinItsRangeTheSameInEveryRun) {
  const std::vector<AnimFrame> frames = {{0, 1, 100, 100, 0},
                                         {1, 1, 100, 100, 0},
                                         {0, 1, -1, 5, static_cast<int16_t>(kAnimControlFlag)},
                                         {2, 1, 100, 100, 0}};
  std::string script;
  for (int t = 100; t <= 5000; t += 25)
    script += std::to_string(t) + " dump HOME/d" + std::to_string(t) + ".json\n";
  std::vector<std::vector<int>> runs;
  for (const char* name : {"anim_random_a", "anim_random_b"}) {
    GamePictures pictures;
    pictures.event[100] = solidPng(800, 600, 0xFF203040);
    InputRun r(name, pictures);
    std::string out;
    ASSERT_TRUE(r.assemble("anim_random.scn", out)) << out;
    writeAnimation(r, frames, {square(0, 0, 255), square(0, 255, 0), square(255, 0, 0)});
    r.run(script, {"--run-ms", "5100"});
    runs.push_back(drawnFrames(r, 100, 5000, 25));
    ASSERT_GT(runs.back().size(), 60u) << r.result.output;
  }
  EXPECT_EQ(runs[0], runs[1]);
  std::set<int> counts;
  int cycles = 0;
  const std::vector<int>& drawn = runs[0];
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i] != 0) continue;
    size_t k = i + 1;
    while (k < drawn.size() && drawn[k] == 1) ++k;
    if (k == drawn.size()) break;  // the run ended inside this cycle
    EXPECT_EQ(drawn[k], 3) << "at draw " << k;
    const int greens = static_cast<int>(k - i - 1);
    EXPECT_GE(greens, 1);
    EXPECT_LE(greens, 4);
    counts.insert(greens);
    ++cycles;
  }
  EXPECT_GT(cycles, 10);
  EXPECT_GT(counts.size(), 1u);  // the count does vary
}

// Saved while frame 1 (green, held for long) is shown; back from the save screen and in a
// second run that loads the slot, the channel goes on from that frame: the screen is the same.
TEST(AnimChannels, ARunningAnimationComesBackFromASave) {
  GamePictures pictures;
  pictures.event[100] = solidPng(800, 600, 0xFF203040);
  InputRun r("anim_save", pictures);
  std::string out;
  ASSERT_TRUE(r.assemble({"anim_save.scn", "saves_load.scn", "saves_save.scn"}, out)) << out;
  writeAnimation(r, {{0, 2, 100, 100, 0}, {1, 255, 100, 100, 0}},
                 {square(0, 0, 255), square(0, 255, 0)});
  r.run(saveRoundTripFirstRun("1400 move 5 5\n1500 shot HOME/before.png\n"), {"--run-ms", "10000"});
  const nlohmann::json a = r.dump("a.json");
  ASSERT_FALSE(a.is_discarded()) << r.result.output;
  ASSERT_EQ(a["anim"].size(), 1u) << a["anim"].dump();
  EXPECT_EQ(a["anim"][0]["current"], 1);

  r.run(kSaveRoundTripSecondRun, {"--run-ms", "10000"});
  const nlohmann::json d = r.dump("d.json");
  ASSERT_FALSE(d.is_discarded()) << r.result.output;
  EXPECT_EQ(d["currentScenario"], 5);
  EXPECT_EQ(d["anim"][0]["current"], 1);
  EXPECT_TRUE(d["reports"].empty()) << d["reports"].dump();
  for (const char* name : {"before", "a", "d"}) {
    SCOPED_TRACE(name);
    Shot shot;
    ASSERT_TRUE(shot.read(r.home + "/" + name + ".png"));
    const Rect green = shot.boxOf(0, 255, 0);
    EXPECT_EQ(green.left, 100);
    EXPECT_EQ(green.top, 100);
    EXPECT_EQ(green.right, 140);
    EXPECT_EQ(green.bottom, 140);
  }
  EXPECT_EQ(rgbShotOf(r.home + "/a.png").rgb, rgbShotOf(r.home + "/d.png").rgb);
}

}  // namespace
}  // namespace pendrelo::testing
