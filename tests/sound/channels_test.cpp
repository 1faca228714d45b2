// Channels, music requests and the half-volume state; voices, effects and background voices
// by number; the speakers of name lines.
#include "base/sjis.h"
#include "shell/session.h"
#include "shell/window_proc.h"
#include "sound/sound_rig.h"

namespace pendrelo::testing {
namespace {

// Numbers split into archives as the rows show: 0 to 999 go to archive 0 and 1000 to 1999 to
// archive 1. Archive 2 holds 1024 entries, 2000 to 3023, so 3023 gives archive 2 entry 1023 and
// 3024 opens archive 3 at entry 0.
TEST(SoundNumbers, MapToArchiveAndEntry) {
  struct Row {
    int number, archive, entry;
  };
  for (Row r : {Row{0, 0, 0}, Row{999, 0, 999}, Row{1000, 1, 0}, Row{1999, 1, 999}, Row{2000, 2, 0},
                Row{3023, 2, 1023}, Row{3024, 3, 0}}) {
    SoundLocation at = soundLocation(r.number);
    EXPECT_EQ(at.archive, r.archive) << r.number;
    EXPECT_EQ(at.entry, r.entry) << r.number;
  }
}

// The installation kind decides which archives sit in the install folder and which in the
// secondary one. Kind 0 finds archive 0 in install and archive 1 in data, kind 1 moves that split
// up by one, and kind 2 finds archive 3 in install.
TEST(SoundNumbers, ArchivesComeFromTheFolderTheInstallationKindNames) {
  TestEngine t;
  PlatformState& p = t.e().st.platform;
  p.installFolder = "/inst/";
  p.secondaryFolder = "/data/";
  struct Row {
    int type, archive;
    const char* path;
  };
  for (Row r :
       {Row{0, 0, "/inst/vall00.dat"}, Row{0, 1, "/data/vall01.dat"}, Row{1, 1, "/inst/vall01.dat"},
        Row{1, 2, "/data/vall02.dat"}, Row{2, 3, "/inst/vall03.dat"}}) {
    p.installType = r.type;
    EXPECT_EQ(voiceArchivePath(t.e(), r.archive), r.path) << r.type << " " << r.archive;
  }
}

// Repeating the request for entry 0 at 500 ms must leave it running, so 510 to 990 stays at full
// level. The request for entry 1 at 1000 ms drops the old music, and the new one's fade keeps 1010
// to 1090 near silence.
TEST(Music, TheSameRequestGoesOnUndisturbedAnotherCutsAtOnce) {
  // 200 ms of silence, then tone: a restart would bring the silence back.
  std::vector<int16_t> samples(static_cast<size_t>(8820) * 2, 0);
  // The 8820 stereo frames of silence before this are 200 ms at 44100 Hz.
  auto t = tone(2000, 440, kPeak);
  samples.insert(samples.end(), t.begin(), t.end());
  SoundRig rig({soundEntry(0, encodeOgg(samples, 2, 44100)), toneEntry(2000)});
  ASSERT_TRUE(bgmPlay(rig.e(), 0, 1, 0));
  rig.wait(500);
  EXPECT_TRUE(bgmPlay(rig.e(), 0, 1, 3));
  rig.wait(500);
  EXPECT_TRUE(bgmPlay(rig.e(), 1, 1, 2));  // cut at once, the new one fades in
  rig.wait(100);
  auto out = rig.output();
  EXPECT_NEAR(rmsLeft(out, 510, 990), kFullLevel, kFullLevel * 0.05);
  EXPECT_LT(rmsLeft(out, 1010, 1090), 50);
}

// While minimised, bgmPlay returns false but still records entry 0, which soundOnRestore then
// starts with its loop flag. With the music switch off the request fails too, but its loop value
// is still stored.
TEST(Music, ARequestWhileMinimisedOrSwitchedOffIsRememberedAndPlayedLater) {
  SoundRig rig({toneEntry(500)});
  Engine& e = rig.e();
  e.st.shell.minimised = true;
  EXPECT_FALSE(bgmPlay(e, 0, 1, 0));
  EXPECT_EQ(e.st.sound.currentBgm, 0);
  EXPECT_FALSE(bgmIsPlaying(e));
  e.st.shell.minimised = false;
  soundOnRestore(e, true);
  EXPECT_TRUE(bgmIsPlaying(e));
  EXPECT_EQ(slotLoop(e, 0), 1);

  e.st.persist.config.bgm = 0;
  bgmStopNow(e);
  EXPECT_FALSE(bgmPlay(e, 0, 0, 0));
  EXPECT_FALSE(bgmIsPlaying(e));
  EXPECT_EQ(e.st.sound.bgmLoop, 0);
}

// Restoring resumes only the paused music; the voice stopped on minimise stays silent.
TEST(Music, MinimisingPausesMusicAndStopsTheVoice) {
  SoundRig rig({toneEntry(3000)}, {toneEntry(3000)});
  Engine& e = rig.e();
  ASSERT_TRUE(bgmPlay(e, 0, 1, 0));
  ASSERT_EQ(soundPlay(e, 0, -1, 0, kVoiceSlot), kVoiceSlot);
  e.st.shell.minimised = true;
  soundOnMinimise(e);
  EXPECT_FALSE(bgmIsPlaying(e));
  EXPECT_FALSE(channelIsPlaying(e, kVoiceSlot));
  rig.wait(500);
  e.st.shell.minimised = false;
  soundOnRestore(e, true);
  EXPECT_TRUE(bgmIsPlaying(e));
  EXPECT_FALSE(channelIsPlaying(e, kVoiceSlot));
}

// A locked or disconnected session holds the game still and silent until the last lock goes:
// then the music and the looping effect go on, the background voice waits for a restore.
TEST(Music, ASessionLockSilencesUntilTheLastUnlock) {
  SoundRig rig({toneEntry(3000)}, {toneEntry(3000)});
  Engine& e = rig.e();
  // Delivers a session message through the window procedure, the way the host would.
  auto session = [&e](int32_t code) {
    host::Message m;
    m.kind = host::MsgKind::Session;
    m.code = code;
    windowProc(e, m);
  };
  ASSERT_TRUE(bgmPlay(e, 0, 1, 0));
  ASSERT_EQ(soundPlay(e, 0, 1, 0, 2), 2);
  e.st.sound.channelTable[2].looping = 1;
  ASSERT_EQ(soundPlay(e, 0, 0, 0, kVoiceSlot), kVoiceSlot);
  ASSERT_EQ(soundPlay(e, 0, 1, 0, 4), 4);
  e.st.input.skip_mode = true;
  session(kSessionLock);
  session(kSessionDisconnect);
  // Lock and disconnect each add one, so two releases are needed before anything resumes.
  EXPECT_EQ(e.st.shell.session_locked, 2);
  EXPECT_EQ(e.st.shell.windows_hidden, 1);
  EXPECT_FALSE(e.st.input.skip_mode);
  for (int slot : {0, 1, 2, 4}) EXPECT_FALSE(slotIsPlaying(e, slot)) << slot;
  EXPECT_FALSE(bgmPlay(e, 0, 1, 0));  // nothing starts while locked
  rig.wait(300);
  // The counter is still 1 here, so the music stays silent.
  session(kSessionUnlock);
  EXPECT_FALSE(bgmIsPlaying(e));
  session(kSessionConnect);
  EXPECT_EQ(e.st.shell.session_locked, 0);
  EXPECT_EQ(e.st.shell.windows_hidden, 0);
  EXPECT_TRUE(bgmIsPlaying(e));
  // Slot 2 comes back because it was marked looping.
  EXPECT_TRUE(channelIsPlaying(e, 2));
  EXPECT_FALSE(channelIsPlaying(e, kVoiceSlot));
  EXPECT_FALSE(channelIsPlaying(e, 4));
  session(kSessionUnlock);  // an unlock without a lock changes nothing
  EXPECT_EQ(e.st.shell.session_locked, 0);
}

// At music volume 50 the tone plays at -602, half level, and the hold drops it to -1204, a
// quarter. With bit 0x0800 of scenario word 7 set, reapplying volume 50 restores -602 inside the
// hold. Leaving the hold keeps -602, so each 500 ms window has its own expected level.
TEST(Music, HalfVolumeStateHalvesOnlyTheMusic) {
  SoundRig rig({toneEntry(3000)});
  Engine& e = rig.e();
  e.st.persist.config.bgmvol = 50;
  ASSERT_TRUE(bgmPlay(e, 0, 1, 0));
  rig.wait(500);
  bgmHoldEnter(e);  // music at 25
  rig.wait(500);
  e.st.vm.scenarioWords[7] |= 0x0800;  // the scenario keeps the music whole
  channelApplyVolume(e, 0, 50);
  rig.wait(500);
  e.st.vm.scenarioWords[7] = 0;
  bgmHoldLeave(e);
  rig.wait(500);
  auto out = rig.output();
  const double half = kFullLevel * gainOf(-602), quarter = kFullLevel * gainOf(-1204);
  EXPECT_NEAR(rmsLeft(out, 10, 490), half, half * 0.05);
  EXPECT_NEAR(rmsLeft(out, 510, 990), quarter, quarter * 0.05);
  EXPECT_NEAR(rmsLeft(out, 1010, 1490), half, half * 0.05);
  EXPECT_NEAR(rmsLeft(out, 1510, 1990), half, half * 0.05);
}

// Stopping during the hold brings back the held entry 0 instead of silence. After bgmHoldLeave, a
// stop clears currentBgm to -1.
TEST(Music, StoppingInTheHalfVolumeStateBringsTheHeldMusicBack) {
  SoundRig rig({toneEntry(3000), toneEntry(3000)});
  Engine& e = rig.e();
  ASSERT_TRUE(bgmPlay(e, 0, 1, 0));
  bgmHoldEnter(e);
  ASSERT_TRUE(bgmPlay(e, 1, 1, 0));  // the system screen's own music
  bgmStop(e, 2);
  EXPECT_EQ(e.st.sound.currentBgm, 0);
  EXPECT_TRUE(bgmIsPlaying(e));
  bgmHoldLeave(e);
  bgmStop(e, 0);
  EXPECT_EQ(e.st.sound.currentBgm, -1);
  EXPECT_FALSE(bgmIsPlaying(e));
  EXPECT_FALSE(bgmPlay(e, 7, 1, 0));  // no such entry
}

// With effects off the call returns -1 but still records entry 0 in slot 2. A fade value above 4
// records nothing at all.
TEST(Voices, SwitchesFadesAndMissingEntries) {
  SoundRig rig({}, {toneEntry(300), toneEntry(300, 0, 2, 22050)});
  Engine& e = rig.e();
  e.st.persist.config.se = 0;
  EXPECT_EQ(soundPlay(e, 0, 0, 0, 2), -1);
  EXPECT_EQ(channelNumber(e, 2), 0);  // recorded although switched off
  EXPECT_EQ(soundPlay(e, 0, 0, 5, 3), -1);
  EXPECT_EQ(channelNumber(e, 3), -1);       // a fade beyond 4 records nothing
  EXPECT_EQ(soundPlay(e, 0, 0, 0, 7), -1);  // slot 7: the fade is its switch
  EXPECT_EQ(soundPlay(e, 0, 0, 1, 7), 7);
  EXPECT_TRUE(channelIsPlaying(e, 7));
  EXPECT_EQ(soundPlay(e, 9, 0, 0, 1), -1);  // no such entry
  EXPECT_EQ(channelNumber(e, 1), -1);
  // Entry 1 is a 22050 Hz tone, a rate the device refuses.
  EXPECT_EQ(soundPlay(e, 1, 0, 0, 1), 1);  // refused by the device, the slot is still returned
  EXPECT_FALSE(channelIsPlaying(e, 1));
  // Fast forward refuses even slot 7 with its fade switch on.
  e.st.vm.fast_forward = 1;
  EXPECT_EQ(soundPlay(e, 0, 0, 1, 7), -1);
}

// With repeat on, the voice gets loop 1, and voiceBusy holds only through the 400 ms first pass.
// Turning repeat off lets the current pass finish. With wwait 0 the voice never holds the text and
// plays once.
TEST(Voices, AFollowingVoiceLoopsWithTheRepeatSetting) {
  SoundRig rig({}, {toneEntry(400)});
  Engine& e = rig.e();
  voiceSetRepeat(e, kVoiceSlot, true);
  ASSERT_EQ(soundPlay(e, 0, -1, 0, kVoiceSlot), kVoiceSlot);
  EXPECT_EQ(channelLoop(e, kVoiceSlot), 1);
  EXPECT_TRUE(voiceBusy(e, kVoiceSlot));  // the first play-through holds the text
  rig.wait(500);
  EXPECT_TRUE(channelIsPlaying(e, kVoiceSlot));
  EXPECT_FALSE(voiceBusy(e, kVoiceSlot));
  EXPECT_TRUE(voiceSetRepeat(e, kVoiceSlot, false));
  rig.wait(500);
  EXPECT_FALSE(channelIsPlaying(e, kVoiceSlot));
  e.st.persist.config.wwait = 0;
  ASSERT_EQ(soundPlay(e, 0, -1, 0, kVoiceSlot), kVoiceSlot);
  EXPECT_FALSE(voiceBusy(e, kVoiceSlot));
  EXPECT_TRUE(channelPlayingOnce(e, kVoiceSlot));
}

// Turns a UTF-8 literal into Shift-JIS, so the test lines carry the bytes speakerLine reads.
std::string sj(const char* utf8) {
  return sjis::fromUtf8(utf8);
}

// speakerLine returns one bit per speaker entry, bit i for entry i. The third name gives 4, and
// names 2 and 4 after a bracketed line give 4 | 16. An unknown or empty name gives 32, and a line
// missing either bracket gives 0.
TEST(Speakers, NameLinesAndVoiceSwitches) {
  TestEngine t;
  Engine& e = t.e();
  const std::string third(speakerNames()[2]);
  struct Row {
    std::string line;
    int32_t speakers;
  };
  const std::vector<Row> rows = {
      {sj("【") + third + sj("】"), 4},
      {sj("【") + std::string(speakerNames()[0]) + sj("】"), 1},
      {sj("【知らない人】"), 32},
      {sj("【】"), 32},
      {sj("【") + third, 0},                                              // no closing bracket
      {sj("ミオ】"), 0},                                                  // no opening bracket
      {sj("【二人】") + third + std::string(speakerNames()[4]), 4 | 16},  // named after it
  };
  for (const Row& r : rows) EXPECT_EQ(speakerLine(e, r.line), r.speakers) << sjis::toUtf8(r.line);
  e.st.persist.config.voicechr = 0xFFDF;  // bit 5 off
  // Mask 33 includes bit 5, which is switched off, so it is refused although bit 0 is on. Mask 0
  // is refused too.
  EXPECT_FALSE(speakerVoiceEnabled(e, 33));
  EXPECT_TRUE(speakerVoiceEnabled(e, 1));
  EXPECT_FALSE(speakerVoiceEnabled(e, 0));
}

// A named speaker (mask 2) stops slot 5 and sets its mode to 1. backgroundVoicesResume restarts it
// from phase 1 and sets mode 2.
TEST(Speakers, ABackgroundVoiceGivesWayToItsSpeakerAndStartsAgainAfterTheMessage) {
  SoundRig rig({}, {toneEntry(3000)});
  Engine& e = rig.e();
  ChannelRecord& r = e.st.sound.channelTable[5];
  r = ChannelRecord{0, 2, 0, 2};
  ASSERT_EQ(soundPlay(e, 0, 1, 0, 5), 5);
  EXPECT_EQ(speakerLine(e, sj("【】")), 32);
  EXPECT_TRUE(channelIsPlaying(e, 5));  // an empty name silences nobody
  EXPECT_EQ(speakerLine(e, sj("【") + std::string(speakerNames()[1]) + sj("】")), 2);
  EXPECT_FALSE(channelIsPlaying(e, 5));
  EXPECT_EQ(r.mode, 1);
  rig.wait(1000);
  backgroundVoicesResume(e);
  EXPECT_TRUE(channelIsPlaying(e, 5));
  EXPECT_EQ(slotPhase(e, 5), 1);  // from its beginning
  EXPECT_EQ(r.mode, 2);
  EXPECT_EQ(e.st.sound.channelTable[4].mode, 2);
}

// soundStopAll silences every slot and clears currentBgm to -1 and slot 2's looping flag.
// channelTableReset then returns slot 2's number to -1 and slot 4's character to 0.
TEST(Channels, StopAllAndTableReset) {
  SoundRig rig({toneEntry(1000)}, {toneEntry(1000)});
  Engine& e = rig.e();
  bgmPlay(e, 0, 1, 0);
  soundPlay(e, 0, 1, 0, 2);
  e.st.sound.channelTable[2].looping = 1;
  e.st.sound.channelTable[4].character = 3;
  soundStopAll(e);
  for (int s = 0; s < kChannelCount; ++s) EXPECT_FALSE(slotIsPlaying(e, s)) << s;
  EXPECT_EQ(e.st.sound.currentBgm, -1);
  EXPECT_EQ(e.st.sound.channelTable[2].looping, 0);
  channelTableReset(e);
  EXPECT_EQ(e.st.sound.channelTable[2].number, -1);
  EXPECT_EQ(e.st.sound.channelTable[4].character, 0);
}

}  // namespace
}  // namespace pendrelo::testing
