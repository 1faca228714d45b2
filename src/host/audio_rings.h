// The eight looping sound rings both hosts mix: the engine's sound device writes decoded
// 44.1 kHz 16-bit stereo into them and moves their play state; the host's output (a sound
// card's callback, a silent device or the headless virtual clock) reads them at each play
// cursor. Every operation takes the rings' own lock, so the engine's service thread and the
// host's audio thread may call at the same time.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace pendrelo::host {

constexpr int kAudioSlots = 8;
constexpr int kAudioRate = 44100;
constexpr uint32_t kAudioFrameBytes = 4;                                 // two 16-bit samples
constexpr uint32_t kAudioRingBytes = 2 * kAudioRate * kAudioFrameBytes;  // two seconds
// How far ahead of the play cursor the write cursor runs (bytes that may be on their way out).
constexpr uint32_t kAudioWriteLeadBytes = 441 * kAudioFrameBytes;  // 10 ms
constexpr int32_t kSilenceCentibels = -10000;

// Q16 gain of an attenuation in hundredths of a decibel (0 is unity, -10000 silence).
int32_t gainOfCentibels(int32_t hundredthsDb);

class AudioRings {
 public:
  // Copies bytes into a slot's ring at an offset; false when they do not fit.
  bool write(int slot, uint32_t offset, const uint8_t* data, uint32_t length);
  bool play(int slot);  // from the current play cursor, repeating the ring
  bool stop(int slot);  // halts, keeping the cursor
  bool setPosition(int slot, uint32_t offset);
  bool cursors(int slot, uint32_t& playCursor, uint32_t& writeCursor);
  bool playing(int slot);
  void setVolume(int slot, int32_t hundredthsDb);

  // Mixes `frames` frames of every playing slot into interleaved stereo (out may be null: the
  // cursors move as if heard) and advances their play cursors. The sum saturates.
  void mix(int16_t* out, uint32_t frames);
  // Whether any slot or the movie plays (an idle device may skip mixing silence).
  bool anyPlaying();

  // The movie's sound: a queue of 44.1 kHz stereo frames that its decoder fills ahead and the
  // mix drains, at its own volume, while the movie runs. What has been drained is the clock the
  // movie's pictures follow.
  void moviePush(const int16_t* frames, uint32_t count);
  void movieClear();  // empties the queue and restarts the count of frames played
  void moviePlay(bool on);
  void movieVolume(int32_t hundredthsDb);
  uint64_t movieFramesPlayed();
  uint32_t movieFramesQueued();

 private:
  struct Slot {
    std::vector<uint8_t> ring;  // silence until first written: a slot never used costs nothing
    uint32_t cursor = 0;
    bool playing = false;
    int32_t gain = 1 << 16;
  };
  static bool valid(int slot) { return slot >= 0 && slot < kAudioSlots; }

  std::mutex lock_;
  void mixMovie(uint32_t frames, bool heard);

  std::array<Slot, kAudioSlots> slots_;
  std::vector<int32_t> sum_;
  std::deque<int16_t> movieQueue_;  // interleaved samples
  bool moviePlaying_ = false;
  int32_t movieGain_ = 1 << 16;
  uint64_t movieFramesPlayed_ = 0;
};

}  // namespace pendrelo::host
