// Scrolling displays and screen effects in headless runs: a scroll's view at a quarter and at
// its end, the mosaic's block size at a frame of its growth, the noise's middle frame the same
// in two runs, and a background scroll with a prepared mosaic that a save and a load bring back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "input_run.h"
#include "rgb_shot.h"

namespace pendrelo::testing {
namespace {

constexpr int kTallHeight = 1800;

// Each pixel of the tall picture tells its place: B, G the row (low byte, high byte), R the
// column's low byte.
std::array<int, 3> tallColour(int x, int y) {
  return {x & 0xFF, y >> 8, y & 0xFF};  // as R, G, B of the screenshot
}

GamePictures tallPicture() {
  Bytes bgra(static_cast<size_t>(800) * kTallHeight * 4);
  for (int y = 0; y < kTallHeight; ++y)
    for (int x = 0; x < 800; ++x) {
      uint8_t* p = &bgra[(static_cast<size_t>(y) * 800 + x) * 4];
      p[0] = static_cast<uint8_t>(y & 0xFF);
      p[1] = static_cast<uint8_t>(y >> 8);
      p[2] = static_cast<uint8_t>(x & 0xFF);
      p[3] = 255;
    }
  GamePictures pictures;
  pictures.event[100] = pngOf(800, kTallHeight, bgra, false);
  return pictures;
}

// Whether the screen shows the tall picture with its row `top` at the screen's top.
bool showsRowsFrom(const RgbShot& s, int top) {
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 800; x += 13)
      if (s.at(x, y) != tallColour(x, top + y)) return false;
  return true;
}

// The scroll starts after a second of speed measurement; its 300 steps of 4 pixels then take
// 20 ms each. The mosaic grows from the end view, each frame 480 ms; after it the end view
// comes back and the noise series plays in, 480 ms a frame.
const char* const kShowScript = R"(2500 shot HOME/quarter.png
2500 dump HOME/quarter.json
7300 shot HOME/end.png
8700 shot HOME/mosaic.png
8700 dump HOME/mosaic.json
)";

struct Effects : ::testing::Test {
  static InputRun& show() {
    static InputRun r = [] {
      InputRun in("effects_show", tallPicture());
      std::string out;
      EXPECT_TRUE(in.assemble("effects_show.scn", out)) << out;
      in.run(kShowScript, {"--run-ms", "20000"});
      return in;
    }();
    return r;
  }
};

TEST_F(Effects, ScrollShowsItsQuarterAndItsEnd) {
  const nlohmann::json q = show().dump("quarter.json");
  ASSERT_FALSE(q.is_discarded()) << show().result.output;
  EXPECT_EQ(q["effects"]["displayState"], 2);  // the window scroll runs
  const int top = q["effects"]["scroll"]["paintY"].get<int>();
  EXPECT_NEAR(top, kTallHeight - 600 - 300, 40);  // a quarter of the 1200 rows travelled
  EXPECT_TRUE(showsRowsFrom(rgbShotOf(show().home + "/quarter.png"), top));
  EXPECT_TRUE(showsRowsFrom(rgbShotOf(show().home + "/end.png"), 0));
}

TEST_F(Effects, MosaicFrameHasItsBlockSize) {
  const RgbShot s = rgbShotOf(show().home + "/mosaic.png");
  ASSERT_FALSE(s.rgb.empty()) << show().result.output;
  // The third frame of the growth: blocks of 15 (unit 5), from the picture's bottom-left.
  const int block = 15;
  for (int y = 599; y >= 0; --y) {
    const int row = 599 - y, sampleRow = std::min(row / block * block + 7, 599);
    for (int x = 0; x < 800; x += 5) {
      const int sampleX = std::min(x / block * block + 7, 799);
      ASSERT_EQ(s.at(x, y), tallColour(sampleX, 599 - sampleRow)) << x << "," << y;
    }
  }
  EXPECT_EQ(show().dump("mosaic.json")["effects"]["mosaicLevel"], 5);
}

// The noise series starts after the growth (8 x 480 ms from about 7 s) and the second set-up's
// second of measurement: frame 0 at about 12.3 s, frames 1 and 2 in the middle at 12.8-13.8 s.
TEST_F(Effects, NoiseMiddleFrameIsTheSameInEveryRun) {
  const std::string script = "13050 shot HOME/noise.png\n13050 dump HOME/noise.json\n";
  InputRun a("effects_noise_a", tallPicture()), b("effects_noise_b", tallPicture());
  std::string out;
  ASSERT_TRUE(a.assemble("effects_show.scn", out)) << out;
  ASSERT_TRUE(b.assemble("effects_show.scn", out)) << out;
  a.run(script, {"--run-ms", "15000"});
  b.run(script, {"--run-ms", "15000"});
  const auto noiseA = readBytes(a.home + "/noise.png");
  ASSERT_FALSE(noiseA.empty()) << a.result.output;
  EXPECT_EQ(noiseA, readBytes(b.home + "/noise.png"));
  const nlohmann::json d = a.dump("noise.json");
  EXPECT_EQ(d["effects"]["noiseFrames"], 1);
  EXPECT_EQ(d["effects"]["noiseRadius"], 6);
  EXPECT_EQ(d["effects"]["mosaicLevel"], 0);
  // The second set-up shows the picture's bottom; frames 1 and 2 move its pixels by up to 6
  // and 6 + 12 on each axis, most of them.
  const RgbShot s = rgbShotOf(a.home + "/noise.png");
  int moved = 0;
  for (int y = 0; y < 600; y += 3) {
    for (int x = 0; x < 800; x += 3) {
      const auto c = s.at(x, y);
      const int dx = ((c[0] - x) % 256 + 256 + 128) % 256 - 128;
      const int dy = (c[1] * 256 + c[2]) - (kTallHeight - 600 + y);  // the start view
      ASSERT_LE(std::abs(dx), 18) << x << "," << y;
      ASSERT_LE(std::abs(dy), 18) << x << "," << y;
      moved += dx != 0 || dy != 0;
    }
  }
  EXPECT_GT(moved, 200 * 267 / 2);
}

TEST(EffectsSave, BackgroundScrollAndPreparedMosaicComeBackFromASave) {
  InputRun r("effects_save", tallPicture());
  std::string out;
  ASSERT_TRUE(r.assemble({"effects_save.scn", "saves_load.scn", "saves_save.scn"}, out)) << out;
  r.run(saveRoundTripFirstRun(), {"--run-ms", "10000"});
  const nlohmann::json a = r.dump("a.json");
  ASSERT_FALSE(a.is_discarded()) << r.result.output;
  const int offset = a["effects"]["scroll"]["offsetY"].get<int>();
  EXPECT_GT(offset, 0);
  EXPECT_LT(offset, kTallHeight - 600);  // saved on the way
  EXPECT_EQ(a["effects"]["scroll"]["active"], 1);
  EXPECT_EQ(a["effects"]["scroll"]["direction"], -1);  // the timer does not come back
  EXPECT_EQ(a["effects"]["mosaicLevel"], 4);

  r.run(kSaveRoundTripSecondRun, {"--run-ms", "10000"});
  const nlohmann::json d = r.dump("d.json");
  ASSERT_FALSE(d.is_discarded()) << r.result.output;
  EXPECT_EQ(d["effects"]["scroll"]["offsetY"], offset);
  EXPECT_EQ(d["effects"]["mosaicLevel"], 4);
  EXPECT_EQ(readBytes(r.home + "/a.png"), readBytes(r.home + "/d.png"));
  const RgbShot shown = rgbShotOf(r.home + "/d.png");
  ASSERT_FALSE(shown.rgb.empty());
  for (int y : {0, 100, 599}) EXPECT_EQ(shown.at(10, y), tallColour(10, offset + y)) << y;
  EXPECT_TRUE(d["reports"].empty()) << d["reports"].dump();
}

}  // namespace
}  // namespace pendrelo::testing
