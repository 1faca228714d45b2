// Sound in headless runs: an assembled scenario plays music, fades it out, plays an effect and
// asks for a stream the device refuses; the mixed output written by --audio-out is read back
// and measured (levels as root-mean-square, pitch as zero crossings).
#include <gtest/gtest.h>

#include "input_run.h"
#include "support/archive_writer.h"
#include "support/ogg_encode.h"

namespace pendrelo::testing {
namespace {

constexpr int kPeak = 10000;
constexpr double kFull = kPeak / 1.41421356;

// Zero crossings per second of the left channel over [fromMs, toMs): twice the pitch.
double crossingsPerSecond(const std::vector<int16_t>& s, int fromMs, int toMs) {
  size_t from = static_cast<size_t>(fromMs) * 441 / 10, to = static_cast<size_t>(toMs) * 441 / 10;
  int n = 0;
  for (size_t i = from + 1; i < to && i * 2 < s.size(); ++i)
    n += (s[i * 2] >= 0) != (s[(i - 1) * 2] >= 0);
  return n * 1000.0 / (toMs - fromMs);
}

// The first millisecond at which the left channel is clearly sounding, from fromMs on.
int onsetMs(const std::vector<int16_t>& s, int fromMs) {
  for (size_t i = static_cast<size_t>(fromMs) * 441 / 10; i * 2 < s.size(); ++i)
    if (s[i * 2] > 1000 || s[i * 2] < -1000) return static_cast<int>(i * 10 / 441);
  return -1;
}

struct SoundRun {
  InputRun run{"sound"};
  std::vector<int16_t> out;
  nlohmann::json final;

  explicit SoundRun(const std::string& settings) {
    auto first = tone(500, 440, kPeak), second = tone(500, 880, kPeak);
    first.insert(first.end(), second.begin(), second.end());
    writeBytes(run.game + "/ball.dat",
               archiveBytes({soundEntry(22050, encodeOgg(first, 2, 44100)),
                             soundEntry(0, encodeOgg(tone(500, 440, kPeak, 2, 22050), 2, 22050))}));
    writeBytes(run.game + "/vall00.dat",
               archiveBytes({soundEntry(0, encodeOgg(tone(1000, 440, kPeak), 2, 44100))}));
    // Full volumes, so that levels read against the encoded tone.
    run.settings(settings +
                 "\"mastervol\"=dword:00000064\r\n\"bgmvol\"=dword:00000064\r\n"
                 "\"sevol\"=dword:00000064\r\n");
    std::string words;
    EXPECT_TRUE(run.assemble("sound.scn", words)) << words;
    run.run("", {"--run-ms", "9000", "--audio-out", run.home + "/out.wav"});
    out = readWavSamples(run.home + "/out.wav");
    final = run.dump("final.json");
  }
};

TEST(SoundOutput, MusicLoopsAtItsLoopPointFadesOutAndTheEffectFollows) {
  SoundRun r("");
  ASSERT_EQ(r.run.result.exitCode, 0) << r.run.result.output;
  // The output covers the whole run, from clock 0 to the end of the engine.
  const double endMs = r.final["clockMs"].get<double>();
  EXPECT_NEAR(static_cast<double>(r.out.size()) / 2 / 44.1, endMs, 100);
  const int music = onsetMs(r.out, 0);
  ASSERT_GE(music, 0);
  EXPECT_NEAR(crossingsPerSecond(r.out, music + 50, music + 450), 880, 30);
  EXPECT_NEAR(crossingsPerSecond(r.out, music + 550, music + 950), 1760, 60);
  // Past the end it goes on from the loop point: the second half, never the first again.
  for (int ms = 1000; ms < 1900; ms += 300)
    EXPECT_NEAR(crossingsPerSecond(r.out, music + ms + 50, music + ms + 250), 1760, 60) << ms;
  EXPECT_NEAR(rmsLeft(r.out, music + 100, music + 1900), kFull, kFull * 0.08);
  // bgm_stop 2 after two seconds: the level falls step by step over one second to silence.
  const int fade = music + 2000;
  double before = rmsLeft(r.out, fade - 300, fade - 100);
  for (int ms = 150; ms < 1000; ms += 200) {
    double level = rmsLeft(r.out, fade + ms, fade + ms + 100);
    EXPECT_LT(level, before) << ms;
    before = level;
  }
  EXPECT_LT(rmsLeft(r.out, fade + 1150, fade + 1450), 20);
  // The effect: a second at full level on slot 2.
  const int effect = onsetMs(r.out, fade + 1150);
  ASSERT_GT(effect, fade + 1150);
  EXPECT_NEAR(rmsLeft(r.out, effect + 50, effect + 950), kFull, kFull * 0.08);
  // The 22.05 kHz music is refused: nothing sounds, the request is still recorded.
  EXPECT_LT(rmsLeft(r.out, effect + 1100, static_cast<int>(endMs) - 10), 20);
  EXPECT_EQ(r.final["sound"]["currentBgm"], 1);
  EXPECT_EQ(r.final["words"][1], 4);
}

TEST(SoundOutput, SwitchedOffChannelsStaySilent) {
  struct Row {
    const char* settings;
    bool music, effect;
  };
  for (Row row : {Row{"\"bgm\"=dword:00000000\r\n", false, true},
                  Row{"\"se\"=dword:00000000\r\n", true, false}}) {
    SoundRun r(row.settings);
    SCOPED_TRACE(row.settings);
    ASSERT_EQ(r.run.result.exitCode, 0) << r.run.result.output;
    ASSERT_FALSE(r.out.empty());
    // The scenario's times are fixed from its start, which the first run measured at about the
    // same point: music in the first two seconds after start-up, the effect after 3.5 s.
    const int start = 0;
    const double music = rmsLeft(r.out, start, start + 2000);
    const double effect = rmsLeft(r.out, start + 3500, start + 5500);
    EXPECT_EQ(music > 1000, row.music) << music;
    EXPECT_EQ(effect > 1000, row.effect) << effect;
  }
}

}  // namespace
}  // namespace pendrelo::testing
