// Scene changes in a headless run: screenshots taken half way through a crossfade and a wipe
// show the two scenes mixed by their rules, and Ctrl during a long fade commits the new scene at
// once.
#include <gtest/gtest.h>

#include "input_run.h"
#include "rgb_shot.h"

namespace pendrelo::testing {
namespace {

constexpr std::array<int, 3> kBlue{0x20, 0x40, 0xC0}, kOrange{0xF0, 0x90, 0x10};

struct SceneChanges : ::testing::Test {
  static InputRun& run() {
    static InputRun r = [] {
      GamePictures p;
      p.event[100] = solidPng(800, 600, 0xFF2040C0);
      p.event[101] = solidPng(800, 600, 0xFFF09010);
      InputRun in("scene_changes", p);
      std::string out;
      EXPECT_TRUE(in.assemble("scene_changes.scn", out)) << out;
      // The steps begin about a second apart (each after a one-second wait): the crossfade of
      // 800 ms, the gradient wipe of 1000 ms, and the fade of 3200 ms that Ctrl cuts short.
      in.run(R"(1400 shot HOME/crossfade.png
2000 shot HOME/crossfade-done.png
3400 shot HOME/wipe.png
4500 dump HOME/after-wipe.json
5300 down Control
)",
             {"--run-ms", "10000", "--screenshot", in.home + "/final.png"});
      return in;
    }();
    return r;
  }
};

TEST_F(SceneChanges, ACrossfadeMixesTheWholeScreenEvenly) {
  RgbShot s = rgbShotOf(run().home + "/crossfade.png");
  ASSERT_FALSE(s.rgb.empty()) << run().result.output;
  std::array<int, 3> mid = s.at(400, 300);
  for (int c = 0; c < 3; ++c) {
    EXPECT_GT(mid[c], std::min(kBlue[c], kOrange[c])) << c;
    EXPECT_LT(mid[c], std::max(kBlue[c], kOrange[c])) << c;
  }
  EXPECT_EQ(s.at(0, 0), mid);
  EXPECT_EQ(s.at(799, 599), mid);
  EXPECT_EQ(rgbShotOf(run().home + "/crossfade-done.png").at(400, 300), kOrange);
}

TEST_F(SceneChanges, AGradientWipeHasOneEdgeWithTheNewSceneBehindIt) {
  RgbShot s = rgbShotOf(run().home + "/wipe.png");
  ASSERT_FALSE(s.rgb.empty()) << run().result.output;
  int edge = 0;
  while (edge < 800 && s.at(edge, 300) == kBlue) ++edge;
  EXPECT_GT(edge, 50);
  EXPECT_LT(edge, 750);
  for (int x = edge; x < 800; x += 7) ASSERT_EQ(s.at(x, 300), kOrange) << x;
  EXPECT_EQ(s.at(edge - 1, 0), kBlue);
  EXPECT_EQ(s.at(edge, 599), kOrange);
  EXPECT_EQ(run().dump("after-wipe.json")["words"][1], 3);
}

TEST_F(SceneChanges, CtrlDuringAChangeCommitsAtOnce) {
  // The fade of 3200 ms began after 4.5 s; with Ctrl at 5.3 s it ends at once, and Ctrl held
  // passes the last wait too, so the run is over a few milliseconds later.
  nlohmann::json d = run().dump("final.json");
  ASSERT_FALSE(d.is_discarded()) << run().result.output;
  EXPECT_EQ(d["words"][1], 4);
  EXPECT_LT(d["clockMs"].get<int>(), 5400);
  EXPECT_EQ(rgbShotOf(run().home + "/final.png").at(400, 300), kOrange);
  EXPECT_EQ(run().result.exitCode, 0) << run().result.output;
}

}  // namespace
}  // namespace pendrelo::testing
