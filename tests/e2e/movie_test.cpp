// Movies in headless runs: the demo's opening movie played by opcode 83 from mall00.dat, then
// named movie files (unsafe names refused, one beside the archives played), with screenshots,
// the mixed sound and the skip question on a right click.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "input_run.h"
#include "rgb_shot.h"
#include "support/ogg_encode.h"
#include "support/scoped_env.h"

namespace pendrelo::testing {
namespace {

// The demo's movie archive as it is, or with its stream made unreadable (same size, no MPEG).
Bytes movieArchive(bool unreadable) {
  Bytes archive = readBytes(demoGameDir() + "/mall00.dat");
  if (unreadable) std::fill(archive.begin() + 8 + 6, archive.end(), uint8_t{0x5a});
  return archive;
}

struct MovieRun {
  InputRun run;
  explicit MovieRun(const std::string& script, const std::string& scenario = "movie.scn",
                    bool unreadable = false, const std::string& name = "movie")
      : run(name) {
    const Bytes archive = movieArchive(unreadable);
    writeBytes(run.game + "/mall00.dat", archive);
    // The same movie as a named file: the stream without the archive and its prefix.
    writeBytes(run.game + "/opening.dat", Bytes(archive.begin() + 8 + 6, archive.end()));
    run.settings("\"mastervol\"=dword:00000064\r\n\"bgmvol\"=dword:00000064\r\n");
    std::string words;
    EXPECT_TRUE(run.assemble(scenario, words)) << words;
    run.run(script, {"--audio-out", run.home + "/out.wav"});
  }
};

TEST(MoviePlayback, TheOpeningPlaysScaledIntoThePictureWithItsSoundThenNamedMoviesFollow) {
  MovieRun r(
      "500 shot HOME/a.png\n1500 shot HOME/b.png\n1500 dump HOME/during.json\n"
      "4500 dump HOME/named.json\n");
  ASSERT_EQ(r.run.result.exitCode, 0) << r.run.result.output;
  const Bytes a = readBytes(r.run.home + "/a.png"), b = readBytes(r.run.home + "/b.png");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);  // two different frames
  nlohmann::json during = r.run.dump("during.json");
  EXPECT_EQ(InputRun::word(during, 1), 1);
  EXPECT_TRUE(during["movie"]["playing"].get<bool>());
  EXPECT_EQ(during["movie"]["current"].get<int>(), 0);
  EXPECT_NEAR(during["movie"]["positionMs"].get<double>(), 1490, 40);
  // The three unsafe names are refused at once; the named file beside the archives plays.
  const std::string& out = r.run.result.output;
  for (const char* name : {"\"../opening\"", "\"/etc/passwd\"", "\"sub/opening\""})
    EXPECT_NE(out.find(std::string("the movie name ") + name + " is refused"), std::string::npos)
        << name;
  nlohmann::json named = r.run.dump("named.json");
  EXPECT_EQ(InputRun::word(named, 1), 3);
  EXPECT_TRUE(named["movie"]["playing"].get<bool>());
  nlohmann::json final = r.run.dump("final.json");
  EXPECT_EQ(InputRun::word(final, 1), 4);
  EXPECT_FALSE(final["movie"]["playing"].get<bool>());
  // A 330 Hz tone under both movies, silence between the block's end and the run's end.
  std::vector<int16_t> sound = readWavSamples(r.run.home + "/out.wav");
  EXPECT_GT(rmsLeft(sound, 200, 2800), 500);
  EXPECT_GT(rmsLeft(sound, 3600, 6000), 500);
}

TEST(MoviePlayback, ARightClickAsksToSkipNoLetsItRunYesEndsIt) {
  MovieRun r(
      "answer no\n800 rclick 400 300\n1200 dump HOME/kept.json\n"
      "answer yes\n1500 rclick 400 300\n1600 dump HOME/skipped.json\n");
  ASSERT_EQ(r.run.result.exitCode, 0) << r.run.result.output;
  nlohmann::json kept = r.run.dump("kept.json");
  EXPECT_TRUE(kept["movie"]["playing"].get<bool>());
  EXPECT_EQ(kept["runState"].get<int>(), 0);
  nlohmann::json skipped = r.run.dump("skipped.json");
  EXPECT_GE(InputRun::word(skipped, 1), 2);  // the block went on past opcode 83
  EXPECT_EQ(skipped["runState"].get<int>(), 0);
  const nlohmann::json& reports = skipped["reports"];
  ASSERT_EQ(reports.size(), 2u);
  for (const auto& report : reports) {
    EXPECT_EQ(report["kind"], "confirm");
    EXPECT_EQ(report["text"], "ムービーをスキップしますか？");
  }
}

// The skip question stands above the movie's layer: while it is asked only the box's place
// differs from the paused movie, which shows whole again once the question is answered.
TEST(MoviePlayback, TheSkipQuestionShowsOverTheMovie) {
  MovieRun r(
      "800 rclick 400 300\n1000 shot HOME/asked.png\n1200 answer no\n"
      "1201 shot HOME/answered.png\n");
  ASSERT_EQ(r.run.result.exitCode, 0) << r.run.result.output;
  const RgbShot asked = rgbShotOf(r.run.home + "/asked.png");
  const RgbShot answered = rgbShotOf(r.run.home + "/answered.png");
  ASSERT_FALSE(asked.rgb.empty() || answered.rgb.empty());
  // "ムービーをスキップしますか？" (28 bytes) with Yes and No: (28 x 12 + 40) x (30 + 58 + 10)
  // pixels, centred.
  const int left = (800 - 376) / 2, top = (600 - 98) / 2, right = left + 376, bottom = top + 98;
  int inside = 0, outside = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      if (asked.at(x, y) == answered.at(x, y)) continue;
      (x >= left && x < right && y >= top && y < bottom ? inside : outside) += 1;
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 376 * 98 / 2);
}

TEST(MoviePlayback, InADemoSectionAClickOrReturnStopsTheMovieAndASkippableSectionEnds) {
  MovieRun r(
      "500 click 400 300\n800 dump HOME/first.json\n"
      "1500 down Return\n1501 up Return\n2500 dump HOME/second.json\n",
      "movie_demo.scn");
  ASSERT_EQ(r.run.result.exitCode, 0) << r.run.result.output;
  // The click ended the skippable section at once: its second movie never started.
  nlohmann::json first = r.run.dump("first.json");
  EXPECT_EQ(InputRun::word(first, 1), 1);
  EXPECT_TRUE(first["movie"]["playing"].get<bool>());
  // Return stopped the first movie of the other section; its second one plays from its start.
  nlohmann::json second = r.run.dump("second.json");
  EXPECT_EQ(InputRun::word(second, 1), 1);
  EXPECT_TRUE(second["movie"]["playing"].get<bool>());
  EXPECT_NEAR(second["movie"]["positionMs"].get<double>(), 950, 60);
  nlohmann::json final = r.run.dump("final.json");
  EXPECT_EQ(InputRun::word(final, 1), 2);
  EXPECT_TRUE(final["reports"].empty()) << final["reports"].dump();
}

// Without its decoder module the engine meets every movie as one it cannot decode: the same
// words, reports and movie state as with unreadable movie data, one line saying why, and the
// game goes on.
TEST(MoviePlayback, WithoutTheDecoderModuleMoviesFailAsUndecodableOnesAndTheGameGoesOn) {
  const std::string script = "500 dump HOME/early.json\n";
  MovieRun unreadable(script, "movie.scn", true, "movie_unreadable");
  ASSERT_EQ(unreadable.run.result.exitCode, 0) << unreadable.run.result.output;
  const std::string noModules = freshFolder("movie_no_modules");
  ScopedEnv env("PENDRELO_MODULE_DIR", noModules);
  MovieRun missing(script, "movie.scn", false, "movie_missing_module");
  ASSERT_EQ(missing.run.result.exitCode, 0) << missing.run.result.output;
  for (const char* dump : {"early.json", "final.json"}) {
    nlohmann::json a = unreadable.run.dump(dump), b = missing.run.dump(dump);
    ASSERT_FALSE(a.is_discarded() || b.is_discarded()) << dump;
    for (const char* key : {"words", "reports", "movie", "runState"})
      EXPECT_EQ(a[key], b[key]) << dump << " " << key;
  }
  nlohmann::json final = missing.run.dump("final.json");
  EXPECT_EQ(InputRun::word(final, 1), 4);  // the block ran to its end
  EXPECT_FALSE(final["movie"]["playing"].get<bool>());
  const std::string& out = missing.run.result.output;
  const std::string said =
      "pendrelo: movies cannot play: " + noModules + "/pendrelo_movie_ffmpeg.so";
  const size_t first = out.find(said);
  EXPECT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find(said, first + 1), std::string::npos) << "said once: " << out;
}

}  // namespace
}  // namespace pendrelo::testing
