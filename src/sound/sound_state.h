// State owned by the sound subsystem: the channel table saved with every game, the music
// request, the voice-repeat setting and the device with its eight slots.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

namespace pendrelo {

class SoundDevice;

constexpr int kChannelCount = 8;
constexpr int kMusicSlot = 0;
constexpr int kVoiceSlot = 1;

// What the scenario last asked of one slot; stored whole in every save (16 bytes, in order).
struct ChannelRecord {
  int32_t number = -1;    // the sound number last requested; -1 none
  int32_t character = 0;  // background voices: the speaker set that governs them
  int32_t looping = 0;    // effect slots 2-3: 1 while a looping effect runs
  int32_t mode = 0;       // background voices: 2 started, 1 giving way to its speaker, 0 stopped
};

// The volumes the configuration screen found when it opened, put back if it is left unsaved.
struct RememberedVolumes {
  bool valid = false;
  std::array<int32_t, 5> values{};  // master, music, effects, voice, background voices
};

struct SoundState {
  std::array<ChannelRecord, kChannelCount> channelTable{};
  int32_t currentBgm = -1;
  int32_t bgmLoop = 0;
  int32_t heldBgm = -1;
  bool bgmHalved = false;
  bool voiceRepeatOn = false;
  std::array<bool, kChannelCount> followsRepeat{};
  RememberedVolumes rememberedVolumes;
  // The device; shared so that the state header needs no decoder or thread headers.
  std::shared_ptr<SoundDevice> device;
};

}  // namespace pendrelo
