// A fresh engine with a started sound device over the headless host, a game folder holding
// "ball.dat" and "vall00.dat" made of test tones, and the mixed output read back from the
// host's WAV file. Levels are root-mean-square of the left channel; a full-scale tone of peak
// 10000 reads about 7071.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound/sound.h"
#include "support/archive_writer.h"
#include "support/engine_fixture.h"
#include "support/ogg_encode.h"
#include "support/temp_folder.h"

namespace pendrelo::testing {

constexpr int kPeak = 10000;
constexpr double kFullLevel = kPeak / M_SQRT2;

inline Bytes toneEntry(int ms, uint32_t loopStart = 0, int channels = 2, int rate = 44100) {
  return soundEntry(loopStart, encodeOgg(tone(ms, 440, kPeak, channels, rate), channels, rate));
}

// The gain the mixer gives an attenuation in hundredths of a decibel.
inline double gainOf(int32_t hundredthsDb) {
  return hundredthsDb <= -10000 ? 0.0 : std::pow(10.0, hundredthsDb / 2000.0);
}

struct SoundRig {
  testing::TempFolder dir;
  TestEngine t;

  SoundRig(const std::vector<Bytes>& music, const std::vector<Bytes>& voices = {}) {
    writeBytes(dir.file("ball.dat"), archiveBytes(music));
    writeBytes(dir.file("vall00.dat"), archiveBytes(voices));
    Engine& en = t.e();
    en.st.platform.installFolder = dir.path() + "/";
    en.st.platform.installType = 2;
    Config& c = en.st.persist.config;
    c.bgm = c.se = c.voice = c.voice2 = c.bgv = c.wwait = 1;
    c.voicechr = 0xFFFF;
    c.mastervol = c.bgmvol = c.voivol = c.sevol = c.bgvvol = 100;
    EXPECT_TRUE(t.host.setAudioOut(dir.file("out.wav")));
    EXPECT_TRUE(soundStartup(en));
  }
  ~SoundRig() { soundShutdown(t.e()); }

  Engine& e() { return t.e(); }
  void wait(uint32_t ms) { t.host.sleepMs(ms); }
  uint32_t now() { return t.host.audioClockMs(); }
  std::vector<int16_t> output() {
    t.host.finishAudioOut();
    return readWavSamples(dir.file("out.wav"));
  }
};

}  // namespace pendrelo::testing
