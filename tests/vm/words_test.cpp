/*
 * Tests the scenario-word helpers. They cover field reads and writes through a bit mask, and
 * assignment of negative values. They also cover which writes are held back during replay or
 * resume, seen bits for story blocks, and per-label read marks in a bitmap after the system words.
 * Each case uses a fresh VmRig and reads scenarioWords directly.
 */
#include "vm/words.h"

#include <gtest/gtest.h>

#include "vm_rig.h"

namespace pendrelo {
namespace {

using testing::VmRig;

// One writeField case: the word before, the mask, the value written, the value the call returns,
// and the word after.
struct FieldCase {
  uint16_t before, mask;
  int32_t value;
  uint16_t stored, after;
};

TEST(Fields, WriteUsesTheLowestRunOfTheMaskAndClamps) {
  // Example for the last case: the lowest run of 0x0FF0 is bits 4 to 11, and 0x12 shifted by 4 is
  // 0x120. Those bits cleared from 0x0F0F leave 0x000F, so the word becomes 0x012F. For mask
  // 0x3F80 the run is 7 bits wide, so 65535 clamps to 127, stored as 0x3F80.
  const FieldCase cases[] = {
      {0x0000, 0x00F0, 5, 5, 0x0050},
      {0xFFFF, 0x00F0, 0, 0, 0xFF0F},
      {0x0000, 0x0101, 1, 1, 0x0001},      // two runs: only bit 0 is the field
      {0x0000, 0x0101, 3, 1, 0x0001},      // clamped to the one-bit field
      {0x0000, 0x007F, 300, 127, 0x007F},  // 7-bit field
      {0x0000, 0x3F80, -1, 127, 0x3F80},   // -1 is 65535, clamped to the maximum
      {0x0000, 0xFFFF, -1, 0xFFFF, 0xFFFF},
      {0x1234, 0x0000, 7, 0, 0x1234},  // mask 0 stores nothing
      {0x0000, 0x8000, 2, 1, 0x8000},
      {0x0F0F, 0x0FF0, 0x12, 0x12, 0x012F},
  };
  for (const FieldCase& c : cases) {
    VmRig r;
    r.vm().scenarioWords[10] = c.before;
    // The return value is the value actually stored after clamping, not the one passed in.
    EXPECT_EQ(writeField(r.e(), 10, c.mask, c.value), c.stored) << std::hex << c.mask;
    EXPECT_EQ(r.word(10), c.after) << std::hex << c.mask << " " << c.value;
  }
}

TEST(Fields, ReadShiftsAndMasks) {
  VmRig r;
  r.vm().scenarioWords[245] = 0xABCD;
  EXPECT_EQ(readField(r.e(), 245, 0x00F0), 0xC);
  EXPECT_EQ(readField(r.e(), 245, 0xFFFF), 0xABCD);
  // 0x0F0F has two runs; only bits 0 to 3 are read, giving the low nibble of 0xABCD.
  EXPECT_EQ(readField(r.e(), 245, 0x0F0F), 0xD);  // lowest run only
  EXPECT_EQ(readField(r.e(), 245, 0x0000), 0);
  EXPECT_EQ(readField(r.e(), 245, 0x8000), 1);
}

// With the last argument true, a negative value becomes 0 unless the mask is 0xFFFF, where -5
// keeps its pattern 0xFFFB. With false, -5 is read as 65531 and clamped to the 8-bit maximum.
TEST(Assignment, NegativeBecomesZeroUnlessTheMaskIsWhole) {
  VmRig r;
  assignField(r.e(), 1, 0x00FF, -5, true);
  EXPECT_EQ(r.word(1), 0);
  assignField(r.e(), 2, 0xFFFF, -5, true);
  EXPECT_EQ(r.word(2), 0xFFFB);
  assignField(r.e(), 3, 0x00FF, -5, false);  // a command's value keeps its pattern, clamped
  EXPECT_EQ(r.word(3), 0xFF);
}

// The replay bit in the flags word and resume_to_mark each hold back a plain word's assignment. In
// both cases the switch word and the flags word are still written.
TEST(Assignment, ReplayAndResumeSuppressAllButWords15And247) {
  for (bool replay : {true, false}) {
    VmRig r;
    // In the replay case the flags word already holds kReplayBit, and the 0x0040 assignment adds
    // to it.
    if (replay) r.vm().scenarioWords[kFlagsWord] = kReplayBit;
    r.vm().resume_to_mark = !replay;
    assignField(r.e(), 1, 0xFFFF, 9, true);
    assignField(r.e(), kSwitchWord, 0x0001, 1, true);
    assignField(r.e(), kFlagsWord, 0x0040, 1, true);
    EXPECT_EQ(r.word(1), 0);
    EXPECT_EQ(r.word(kSwitchWord), 1);
    EXPECT_EQ(r.word(kFlagsWord) & 0x0040, 0x0040);
  }
}

// The seen bit of block b is bit (b - 48) mod 16 of word 64 + (b - 48) / 16. For 624 that is word
// 100, bit 0, and 47 and 625 lie outside the range.
TEST(SeenBits, OnlyStoryBlocksAreMarked) {
  VmRig r;
  markBlockSeen(r.e(), 47);
  markBlockSeen(r.e(), 625);
  for (int k = 0; k < kSystemWordEnd; ++k) EXPECT_EQ(r.word(k), 0) << k;
  markBlockSeen(r.e(), 48);
  markBlockSeen(r.e(), 83);
  markBlockSeen(r.e(), 624);
  EXPECT_EQ(r.word(64), 0x0001);
  EXPECT_EQ(r.word(66), 0x0008);  // 83: word 64 + 35/16, bit 83 mod 16
  EXPECT_EQ(r.word(100), 0x0001);
}

TEST(SeenBits, NotSetWhileReplayingAndResuming) {
  VmRig r;
  r.vm().scenarioWords[kFlagsWord] = kReplayBit;
  r.vm().resume_to_mark = true;
  // The replay bit together with resume_to_mark stops the mark; the second call shows the replay
  // bit alone does not.
  markBlockSeen(r.e(), 48);
  EXPECT_EQ(r.word(64), 0);
  r.vm().resume_to_mark = false;
  markBlockSeen(r.e(), 48);
  EXPECT_EQ(r.word(64), 1);
}

TEST(ReadMarks, SetAndClearTheBitOfTheCurrentLabel) {
  VmRig r;
  r.vm().currentScenario = 3;
  r.vm().currentLabel = 37;
  markTextRead(r.e(), true);
  // Read bits start at kSystemWordEnd with 128 words, or 2048 labels, per block. Label 37 of block
  // 3 is word offset 3 * 128 + 37 / 16 and bit 37 mod 16 = 5.
  size_t w = kSystemWordEnd + 3 * 128 + 2;
  EXPECT_EQ(r.vm().scenarioWords[w], 1u << 5);
  EXPECT_TRUE(checkReadForSkip(r.e()));
  markTextRead(r.e(), false);
  EXPECT_EQ(r.vm().scenarioWords[w], 0);
  EXPECT_FALSE(checkReadForSkip(r.e()));
}

TEST(ReadMarks, LabelsBeyondTheBlocksBitsAreNeitherSetNorRead) {
  VmRig r;
  r.vm().currentScenario = 3;
  // 2048 is one past the last label of a block, so it must not spill into block 4's words.
  r.vm().currentLabel = 2048;
  auto before = r.vm().scenarioWords;
  markTextRead(r.e(), true);
  EXPECT_EQ(r.vm().scenarioWords, before);
  EXPECT_FALSE(checkReadForSkip(r.e()));
}

TEST(ReadMarks, ExtrasModeAndHighBlocksMarkNothing) {
  VmRig r;
  auto before = r.vm().scenarioWords;
  r.vm().currentScenario = 1024;
  markTextRead(r.e(), true);
  // Block 1024 gets no bit written yet counts as read; extrasMode 1 also stops marking for block
  // 7.
  EXPECT_TRUE(checkReadForSkip(r.e()));  // blocks from 1024 on count as read
  r.vm().currentScenario = 7;
  r.vm().extrasMode = 1;
  markTextRead(r.e(), true);
  EXPECT_EQ(r.vm().scenarioWords, before);
}

TEST(ReadMarks, IsTextReadCountsEverythingWhenSkippingUnreadIsAllowed) {
  VmRig r;
  r.vm().currentScenario = 7;
  r.vm().currentLabel = 1;
  // Under the default configuration an unmarked label already counts as read; m_skip = 1 makes the
  // answer depend on the mark.
  EXPECT_TRUE(isTextRead(r.e()));
  r.e().st.persist.config.m_skip = 1;
  EXPECT_FALSE(isTextRead(r.e()));
  markTextRead(r.e(), true);
  EXPECT_TRUE(isTextRead(r.e()));
}

TEST(ReadMarks, AnUnreadCheckEndsTheFastForwardAndPutsBackTheMusicSetting) {
  VmRig r;
  r.vm().currentScenario = 7;
  r.vm().fast_forward = 2;
  r.vm().fastForwardSavedBgm = 1;
  r.e().st.persist.config.bgm = 0;
  // An unread label ends fast_forward and copies fastForwardSavedBgm back into the music setting.
  EXPECT_FALSE(checkReadForSkip(r.e()));
  EXPECT_EQ(r.vm().fast_forward, 0);
  EXPECT_EQ(r.e().st.persist.config.bgm, 1);
}

TEST(ReadMarks, FirstModeFastForwardEndsAtAReadCheckWhenWord15Bit0IsSet) {
  for (int mode : {1, 2}) {
    VmRig r;
    r.vm().currentScenario = 7;
    markTextRead(r.e(), true);
    r.vm().scenarioWords[kSwitchWord] = 1;
    r.vm().fast_forward = mode;
    EXPECT_TRUE(checkReadForSkip(r.e()));
    // With bit 0 of the switch word set, mode 1 stops even on text already read, while mode 2
    // keeps going.
    EXPECT_EQ(r.vm().fast_forward, mode == 1 ? 0 : 2);
  }
}

TEST(ReadMarks, ClearingTheBitmapLeavesTheWords) {
  VmRig r;
  r.vm().scenarioWords[247] = 5;
  r.vm().currentScenario = 1023;
  r.vm().currentLabel = 2047;
  // Block 1023, label 2047 is the very last bit of the bitmap: bit 15 of the last word.
  markTextRead(r.e(), true);
  EXPECT_EQ(r.vm().scenarioWords.back(), 0x8000);
  clearReadMarks(r.e());
  EXPECT_EQ(r.vm().scenarioWords.back(), 0);
  EXPECT_EQ(r.word(247), 5);
}

}  // namespace
}  // namespace pendrelo
