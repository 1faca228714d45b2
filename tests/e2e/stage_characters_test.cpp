// Character pictures in headless runs: where each position code puts a picture, and where a
// motion has brought it a quarter of the way through its time on each curve.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "input_run.h"
#include "stage_run.h"

namespace pendrelo::testing {
namespace {

constexpr int kPictureW = 100, kPictureH = 200;

GamePictures stagePictures() {
  GamePictures p;
  p.event[100] = solidPng(800, 600, 0xFF203040);
  p.layer[10] = solidPng(kPictureW, kPictureH, 0xFFFF0000);
  p.layer[11] = solidPng(kPictureW, kPictureH, 0xFF00FF00);
  return p;
}

TEST(StageCharacters, EachPositionCodePlacesThePicture) {
  InputRun r("stage_codes", stagePictures());
  std::string out;
  ASSERT_TRUE(r.assemble("stage_codes.scn", out)) << out;
  // The corner of a 100 x 200 picture for each code, worked out by hand from the code table.
  struct Case {
    int code, left, top;
  } cases[] = {
      {0, 150, 400},   {1, 350, 400},   {2, 550, 400},   {3, 0, 400},
      {4, 700, 400},   {5, -100, 400},  {6, 800, 400},   {7, 150, 600},
      {14, 150, -200}, {21, -50, 400},  {25, 350, 400},  {29, 750, 400},
      {30, -50, 600},  {39, -50, -200}, {48, 350, -200}, {-1, 350, 400},
  };
  std::string script;
  for (size_t k = 0; k < std::size(cases); ++k) {
    int at = 250 + 500 * static_cast<int>(k);
    script += std::to_string(at) + " shot HOME/code" + std::to_string(k) + ".png\n";
    script += std::to_string(at) + " dump HOME/code" + std::to_string(k) + ".json\n";
  }
  r.run(script, {"--run-ms", "9000"});
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE("code " + std::to_string(c.code));
    nlohmann::json d = r.dump("code" + std::to_string(k) + ".json");
    ASSERT_FALSE(d.is_discarded()) << r.result.output;
    ASSERT_EQ(InputRun::word(d, 1), static_cast<int>(k) + 1);
    const nlohmann::json& slots = d["stage"]["slots"];
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0]["left"].get<int>(), c.left);
    EXPECT_EQ(slots[0]["top"].get<int>(), c.top);
    Shot shot;
    ASSERT_TRUE(shot.read(r.home + "/code" + std::to_string(k) + ".png"));
    Rect want = onScreen(Rect{c.left, c.top, c.left + kPictureW, c.top + kPictureH});
    Rect got = shot.boxOf(255, 0, 0);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
  }
}

// Progress per mille of a motion, written out from the curve definitions.
int progress(int curve, int e, int d) {
  auto cosDeg = [](int deg) { return std::cos(deg * std::numbers::pi / 180.0); };
  if (curve == 1) return 1000 - static_cast<int>(cosDeg(e * 90 / d) * 1000);
  if (curve == 2) return 500 - static_cast<int>(cosDeg(e * 180 / d) * 500);
  return static_cast<int>(cosDeg(90 - e * 90 / d) * 1000);
}

TEST(StageCharacters, AMotionAtAQuarterOfItsTimeOnEachCurve) {
  InputRun r("stage_motions", stagePictures());
  std::string out;
  ASSERT_TRUE(r.assemble("stage_motions.scn", out)) << out;
  // Each motion lasts 2000 ms and begins as a one-second wait ends (at about 1000, 4000 and
  // 7000 ms); frames come at most every 10 ms, so the shot at the quarter shows the frame of
  // an elapsed time a little before 500 ms.
  struct Case {
    const char* name;
    int shotAt, curve, fromX, toX;
  } cases[] = {
      {"inout", 1500, 2, 350, 50},  // on screen to on screen
      {"in", 4500, 1, 350, 800},    // leaving on the right (code 6)
      {"out", 7500, 3, -100, 350},  // entering from the left (code 5 to a point)
  };
  std::string script;
  for (const Case& c : cases)
    script += std::to_string(c.shotAt) + " shot HOME/" + c.name + ".png\n" +
              std::to_string(c.shotAt) + " dump HOME/" + c.name + ".json\n";
  r.run(script, {"--run-ms", "12000"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json d = r.dump(std::string(c.name) + ".json");
    ASSERT_FALSE(d.is_discarded()) << r.result.output;
    const nlohmann::json& slot = d["stage"]["slots"][0];
    EXPECT_EQ(slot["motionSpeed"].get<int>(), 9);
    int left = slot["left"].get<int>();
    EXPECT_EQ(slot["top"].get<int>(), 400);
    bool matches = false;
    for (int e = 470; e <= 500 && !matches; ++e)
      matches = left == c.fromX + (c.toX - c.fromX) * progress(c.curve, e, 2000) / 1000;
    EXPECT_TRUE(matches) << "left " << left << "; at 500 ms the curve gives "
                         << c.fromX + (c.toX - c.fromX) * progress(c.curve, 500, 2000) / 1000;
    Shot shot;
    ASSERT_TRUE(shot.read(r.home + "/" + c.name + ".png"));
    Rect want = onScreen(Rect{left, 400, left + kPictureW, 600});
    Rect got = shot.boxOf(0, 255, 0);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.top, want.top);
  }
  EXPECT_EQ(InputRun::word(r.dump("final.json"), 1), 4);
}

}  // namespace
}  // namespace pendrelo::testing
