// The sound device through the music channel: play once and end, loops at the loop point,
// fades that step every 100 ms, volumes, pause and resume, refused and damaged streams.
#include "sound/decibels.h"
#include "sound/sound_device.h"
#include "sound/sound_rig.h"
#include "support/paths.h"

namespace pendrelo::testing {
namespace {

TEST(DecibelTable, EntriesAndVolumes) {
  const auto& t = decibelTable();
  struct Row {
    int index;
    int32_t value;
  };
  // Entry 99 is full level, not -8: the game always played it so.
  for (Row r : {Row{0, -10000}, Row{1, -4000}, Row{10, -2000}, Row{25, -1204}, Row{50, -602},
                Row{75, -249}, Row{98, -17}, Row{99, 0}, Row{100, 0}})
    EXPECT_EQ(t[static_cast<size_t>(r.index)], r.value) << r.index;
  EXPECT_EQ(volumeToAttenuation(50, 50), -1204);
  EXPECT_EQ(volumeToAttenuation(100, 100), 0);
  EXPECT_EQ(volumeToAttenuation(0, 100), -10000);
  EXPECT_EQ(volumeToAttenuation(100, 0), -10000);
}

TEST(SoundDevice, AStreamPlaysOnceThenEndsWithinAServicePass) {
  SoundRig rig({toneEntry(500)});
  ASSERT_TRUE(bgmPlay(rig.e(), 0, 0, 0));
  rig.wait(300);
  EXPECT_TRUE(bgmIsPlaying(rig.e()));
  EXPECT_EQ(slotPhase(rig.e(), 0), 1);
  rig.wait(300);  // 600 ms: the pass at 600 found the end
  EXPECT_FALSE(bgmIsPlaying(rig.e()));
  rig.wait(400);
  auto out = rig.output();
  EXPECT_NEAR(rmsLeft(out, 50, 450), kFullLevel, kFullLevel * 0.05);
  EXPECT_LT(rmsLeft(out, 520, 1000), 50);  // silence after the end, nothing stale
}

// Starting a sound decodes a whole ring at once; that much scratch is not kept while it plays,
// only what a service pass refills.
TEST(SoundDevice, StartingASoundKeepsNoRingOfScratch) {
  SoundRig rig({toneEntry(3000)});
  ASSERT_TRUE(bgmPlay(rig.e(), 0, 0, 0));
  EXPECT_EQ(rig.e().st.sound.device->scratchBytes(), 0u);
  rig.wait(1000);
  EXPECT_TRUE(bgmIsPlaying(rig.e()));
  EXPECT_LT(rig.e().st.sound.device->scratchBytes(), host::kAudioRingBytes / 2);
}

TEST(SoundDevice, ALoopRepeatsOnlyFromItsLoopPoint) {
  // Half a second of silence, then half a second of tone; the loop point is the tone's start,
  // so after the first pass the tone never stops. Looping from 0 would bring the silence back.
  // The stream is 10 refills of 100 ms long, so refills end exactly on its end.
  std::vector<int16_t> samples(static_cast<size_t>(22050) * 2, 0);
  auto t = tone(500, 440, kPeak);
  samples.insert(samples.end(), t.begin(), t.end());
  SoundRig rig({soundEntry(22050, encodeOgg(samples, 2, 44100))});
  ASSERT_TRUE(bgmPlay(rig.e(), 0, 1, 0));
  rig.wait(900);
  EXPECT_EQ(slotPhase(rig.e(), 0), 1);
  rig.wait(300);  // 1.2 s: first repetition
  EXPECT_EQ(slotPhase(rig.e(), 0), 2);
  rig.wait(400);  // 1.6 s
  EXPECT_EQ(slotPhase(rig.e(), 0), 3);
  rig.wait(3400);  // five seconds: the ring has been refilled many times over
  EXPECT_TRUE(bgmIsPlaying(rig.e()));
  auto out = rig.output();
  EXPECT_LT(rmsLeft(out, 20, 480), 50);
  for (int ms = 1000; ms < 4900; ms += 100)
    EXPECT_NEAR(rmsLeft(out, ms + 10, ms + 90), kFullLevel, kFullLevel * 0.08) << ms;
}

TEST(SoundDevice, FadesStepEveryServicePass) {
  SoundRig rig({toneEntry(6000)});
  ASSERT_TRUE(bgmPlay(rig.e(), 0, 0, 2));  // in over one second
  rig.wait(2000);
  slotStop(rig.e(), 0, 4);  // out over two seconds, from 2000
  rig.wait(1000);
  EXPECT_TRUE(bgmIsPlaying(rig.e()));
  rig.wait(1100);
  EXPECT_FALSE(bgmIsPlaying(rig.e()));
  auto out = rig.output();
  EXPECT_LT(rmsLeft(out, 10, 90), 50);  // silent until the first pass
  for (int step = 1; step < 10; ++step) {
    const int ms = step * 100;  // volume 100 × t / 1000 from each pass on
    const double want = kFullLevel * gainOf(volumeToAttenuation(step * 10, 100));
    EXPECT_NEAR(rmsLeft(out, ms + 10, ms + 90), want, want * 0.08 + 20) << ms;
  }
  EXPECT_NEAR(rmsLeft(out, 1110, 1990), kFullLevel, kFullLevel * 0.05);
  for (int step = 1; step < 20; ++step) {
    const int ms = 2000 + step * 100;  // 100 − 100 × t / 2000
    const double want = kFullLevel * gainOf(volumeToAttenuation(100 - step * 5, 100));
    EXPECT_NEAR(rmsLeft(out, ms + 10, ms + 90), want, want * 0.08 + 20) << ms;
  }
  EXPECT_LT(rmsLeft(out, 4010, 4100), 50);
}

TEST(SoundDevice, MasterAndSlotVolumesScaleTheOutput) {
  struct Row {
    int master, music;
    int32_t attenuation;
  };
  for (Row r : {Row{100, 100, 0}, Row{50, 50, -1204}, Row{100, 50, -602}, Row{10, 100, -2000},
                Row{100, 0, -10000}}) {
    SoundRig rig({toneEntry(1000)});
    rig.e().st.persist.config.mastervol = r.master;
    rig.e().st.persist.config.bgmvol = r.music;
    ASSERT_TRUE(bgmPlay(rig.e(), 0, 0, 0));
    rig.wait(600);
    const double want = kFullLevel * gainOf(r.attenuation);
    EXPECT_NEAR(rmsLeft(rig.output(), 50, 550), want, want * 0.05 + 5)
        << r.master << " " << r.music;
  }
}

TEST(SoundDevice, PauseAndResumeContinueWhereTheSoundHalted) {
  SoundRig rig({toneEntry(1000)});
  ASSERT_TRUE(bgmPlay(rig.e(), 0, 1, 0));
  rig.wait(300);
  ASSERT_TRUE(bgmPause(rig.e()));
  rig.wait(1000);
  EXPECT_FALSE(bgmIsPlaying(rig.e()));
  ASSERT_TRUE(bgmResume(rig.e()));
  EXPECT_FALSE(bgmResume(rig.e()));  // already playing
  rig.wait(600);                     // 900 ms heard in all: still the first pass
  EXPECT_EQ(slotPhase(rig.e(), 0), 1);
  rig.wait(200);  // 1100 ms heard
  EXPECT_EQ(slotPhase(rig.e(), 0), 2);
  auto out = rig.output();
  EXPECT_LT(rmsLeft(out, 310, 1290), 50);  // nothing while paused
  EXPECT_NEAR(rmsLeft(out, 1310, 1900), kFullLevel, kFullLevel * 0.05);
}

TEST(SoundDevice, APausedOnceStreamPastItsEndIsStopped) {
  SoundRig rig({toneEntry(400)});
  ASSERT_TRUE(bgmPlay(rig.e(), 0, 0, 0));
  rig.wait(100);
  ASSERT_TRUE(bgmPause(rig.e()));
  rig.wait(500);  // the clock passes the end while paused
  EXPECT_FALSE(bgmResume(rig.e()));
  EXPECT_FALSE(bgmIsPlaying(rig.e()));
}

TEST(SoundDevice, MonoIsWidenedAndKeepsItsSpeed) {
  SoundRig rig({toneEntry(500, 0, 1)});
  ASSERT_TRUE(bgmPlay(rig.e(), 0, 0, 0));
  rig.wait(800);
  EXPECT_FALSE(bgmIsPlaying(rig.e()));
  auto out = rig.output();
  for (size_t i = 0; i + 1 < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]) << i;
  EXPECT_NEAR(rmsLeft(out, 20, 480), kFullLevel, kFullLevel * 0.05);
  EXPECT_LT(rmsLeft(out, 520, 800), 50);
}

TEST(SoundDevice, RefusedStreamsLeaveTheSlotIdle) {
  Bytes ogg = encodeOgg(tone(300, 440, kPeak), 2, 44100);
  struct Row {
    const char* why;
    Bytes entry;
  };
  const std::vector<Row> rows = {
      {"22.05 kHz", toneEntry(300, 0, 2, 22050)},
      {"48 kHz", toneEntry(300, 0, 2, 48000)},
      {"not Ogg", soundEntry(0, bytesOf("RIFF....WAVEfmt this is no Ogg stream at all"))},
      {"cut short", soundEntry(0, Bytes(ogg.begin(), ogg.begin() + 120))},
      {"only a loop point", Bytes{0, 0, 0, 0}},
      {"shorter than a loop point", Bytes{1, 2}},
      // Crafted pages that made libogg's page intake move a negative length.
      {"pages of two streams spliced",
       readBytes(sourceDir() + "/fuzz/seeds/library-faults/sound-libogg-pagein")},
  };
  for (const Row& r : rows) {
    SoundRig rig({r.entry});
    EXPECT_FALSE(bgmPlay(rig.e(), 0, 1, 0)) << r.why;
    EXPECT_FALSE(bgmIsPlaying(rig.e())) << r.why;
    EXPECT_EQ(rig.e().st.sound.currentBgm, 0) << r.why;  // the request is still recorded
    rig.wait(300);
    EXPECT_LT(rmsLeft(rig.output(), 0, 300), 1) << r.why;
  }
}

TEST(SoundDevice, ADamagedStreamPlaysWhatItCanAndEnds) {
  Bytes ogg = encodeOgg(tone(3000, 440, kPeak), 2, 44100);
  for (size_t i = ogg.size() / 3; i < ogg.size() / 3 + 4000; ++i)
    ogg[i] = static_cast<uint8_t>(i * 37);
  SoundRig rig({soundEntry(0, ogg)});
  bgmPlay(rig.e(), 0, 0, 0);  // may or may not open; it must never hang or crash
  rig.wait(4000);
  EXPECT_FALSE(bgmIsPlaying(rig.e()));
}

TEST(SoundDevice, AnEmptyLoopRegionEndsTheSlot) {
  SoundRig rig({toneEntry(300, 44100)});  // loop point past the end
  bgmPlay(rig.e(), 0, 1, 0);
  rig.wait(300);
  EXPECT_FALSE(bgmIsPlaying(rig.e()));
}

}  // namespace
}  // namespace pendrelo::testing
