// The sound device: eight streaming slots, each playing one Ogg Vorbis stream through a
// two-second ring of the host's audio output, refilled every 100 ms by the service pass.
// A slot can loop back to its stream's loop point, fade in and out in half-second steps, pause
// and resume, and tell how far it has got (its phase). The slots carry no meaning here; the
// channels give them their roles.
//
// Threads: every public operation and the service pass hold `soundLock` for their whole work.
// The service pass touches only this object and the host's rings and audio clock, so the
// device keeps its own copy of the volumes (setVolumes).
#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "sound/vorbis_stream.h"

namespace pendrelo {

namespace host {
class Host;
}

constexpr int kSoundSlots = 8;
constexpr int kMaxFadeSteps = 99;
constexpr uint32_t kFadeStepMs = 500;

struct SoundSlot {
  VorbisStream decoder;
  int state = 0;      // 0 idle, 1 paused, 2 playing
  int writePos = -1;  // where the next refill starts; -1: not filled for this stream
  int loop = 0;
  uint32_t startTime = 0;  // clock reading at which sample 0 would have been heard
  uint32_t pauseTime = 0;
  int fadeMode = 0;  // 0 none, 1 fading in, 2 fading out
  uint32_t fadeStart = 0;
  uint32_t fadeLength = 0;
};

enum SlotState : int { kSlotIdle = 0, kSlotPaused = 1, kSlotPlaying = 2 };

class SoundDevice {
 public:
  explicit SoundDevice(host::Host& host) : host_(host) {}
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;
  ~SoundDevice() { shutdown(); }

  bool startup();  // true also when already started
  void shutdown();
  bool ready();

  bool play(int slot, StreamSource&& source, bool loop, int fadeSteps);
  void stop(int slot, int fadeSteps);
  bool pause(int slot);
  bool resume(int slot);
  bool isPlaying(int slot);
  int loop(int slot);
  bool setLoop(int slot, int flag);
  int phase(int slot);
  // Sets a slot's attenuation for a volume at once (a running fade overrides it at its step).
  void setVolume(int slot, int volume);
  // The movie's sound, mixed beside the slots at a volume 0 … 100 under the master volume.
  void setMovieVolume(int volume);
  // The configuration's slot volumes and master volume, 0 … 100, as the fades will read them.
  void setVolumes(const std::array<int, kSoundSlots>& slotVolume, int masterVolume);
  // One pass of the service: refill the rings, end finished streams, step the fades.
  void servicePass();
  // The decoding scratch kept between sounds (tests).
  size_t scratchBytes() {
    Guard guard(soundLock);
    return scratch_.capacity();
  }

 private:
  using Guard = std::lock_guard<std::mutex>;
  static bool validSlot(int slot) { return slot >= 0 && slot < kSoundSlots; }
  SoundSlot& at(int slot) { return slots_[static_cast<size_t>(slot)]; }
  uint32_t now();
  void applyAttenuation(int slot, int volume);
  bool stopNow(int slot);
  bool start(int slot);
  bool prime(int slot);
  void fill(int slot, uint8_t* d, uint32_t len);
  int phaseLocked(int slot);
  void fadeInSetup(int slot, int steps);
  void fadeStep(int slot);
  uint32_t resumeStartTime(int slot);
  void refill(int slot);
  bool fillRing(int slot, uint32_t from, uint32_t to);

  host::Host& host_;
  std::mutex soundLock;
  bool ready_ = false;
  std::array<SoundSlot, kSoundSlots> slots_;
  std::array<int, kSoundSlots> slotVolume_{};
  int masterVolume_ = 100;
  int movieVolume_ = 100;
  std::vector<uint8_t> scratch_;
};

}  // namespace pendrelo
