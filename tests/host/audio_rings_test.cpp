// The sound rings take their memory only when a slot is first written: a slot that plays
// before that is silent and keeps time, and a first write lands on silence.
#include "host/audio_rings.h"

#include <gtest/gtest.h>

#include <vector>

namespace pendrelo::host {
namespace {

std::vector<int16_t> mixed(AudioRings& rings, uint32_t frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, -1);
  rings.mix(out.data(), frames);
  return out;
}

TEST(AudioRings, ASlotNeverWrittenPlaysSilenceAndKeepsTime) {
  AudioRings rings;
  ASSERT_TRUE(rings.play(3));
  EXPECT_EQ(mixed(rings, 4), std::vector<int16_t>(8, 0));
  uint32_t play = 0, write = 0;
  ASSERT_TRUE(rings.cursors(3, play, write));
  EXPECT_EQ(play, 4 * kAudioFrameBytes);
  rings.mix(nullptr, 3);  // unheard, as an idle device does
  ASSERT_TRUE(rings.cursors(3, play, write));
  EXPECT_EQ(play, 7 * kAudioFrameBytes);
}

TEST(AudioRings, AFirstWriteLandsOnSilenceAndIsHeardBesideOtherSlots) {
  AudioRings rings;
  const uint8_t frame[4] = {0x10, 0x00, 0xF0, 0xFF};  // left 16, right -16
  ASSERT_TRUE(rings.write(0, 2 * kAudioFrameBytes, frame, sizeof frame));
  ASSERT_TRUE(rings.write(5, 0, frame, sizeof frame));
  ASSERT_TRUE(rings.play(0));
  ASSERT_TRUE(rings.play(5));
  ASSERT_TRUE(rings.play(6));  // never written
  EXPECT_EQ(mixed(rings, 4), (std::vector<int16_t>{16, -16, 0, 0, 16, -16, 0, 0}));
  EXPECT_FALSE(rings.write(1, kAudioRingBytes - 2, frame, sizeof frame));
}

}  // namespace
}  // namespace pendrelo::host
