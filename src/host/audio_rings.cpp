/*
 * Keeps eight two-second byte rings, each with a play cursor, a playing flag and a Q16 gain, plus
 * a queue of movie samples. The engine fills rings with write and moves them with play, stop and
 * setPosition; the host's output calls mix, which sums every playing ring and the movie into
 * saturated stereo and advances each playing cursor. Every public call takes lock_.
 */
#include "host/audio_rings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pendrelo::host {

int32_t gainOfCentibels(int32_t hundredthsDb) {
  // Example: -2000 gives 65536 × 10^-1, which rounds to 6554; -600 gives about 32846; at or past
  // -10000 is silence and at or above 0 is unity, so a gain never amplifies.
  if (hundredthsDb <= kSilenceCentibels) return 0;
  if (hundredthsDb >= 0) return 1 << 16;
  return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, hundredthsDb / 2000.0)));
}

bool AudioRings::write(int slot, uint32_t offset, const uint8_t* data, uint32_t length) {
  // The length is checked against what remains after the offset rather than added to it, so a huge
  // length cannot wrap round; an offset at the ring's end passes only with length zero.
  if (!valid(slot) || offset > kAudioRingBytes || length > kAudioRingBytes - offset) return false;
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<uint8_t>& ring = slots_[static_cast<size_t>(slot)].ring;
  if (ring.empty()) ring.assign(kAudioRingBytes, 0);
  if (length > 0) std::memcpy(ring.data() + offset, data, length);
  return true;
}

bool AudioRings::play(int slot) {
  if (!valid(slot)) return false;
  std::lock_guard<std::mutex> guard(lock_);
  slots_[static_cast<size_t>(slot)].playing = true;
  return true;
}

bool AudioRings::stop(int slot) {
  if (!valid(slot)) return false;
  std::lock_guard<std::mutex> guard(lock_);
  slots_[static_cast<size_t>(slot)].playing = false;
  return true;
}

bool AudioRings::setPosition(int slot, uint32_t offset) {
  if (!valid(slot) || offset >= kAudioRingBytes) return false;
  std::lock_guard<std::mutex> guard(lock_);
  // Rounds down to a whole frame, 1027 to 1024, so the mix keeps left and right samples in their
  // places.
  slots_[static_cast<size_t>(slot)].cursor = offset & ~(kAudioFrameBytes - 1);
  return true;
}

bool AudioRings::cursors(int slot, uint32_t& playCursor, uint32_t& writeCursor) {
  if (!valid(slot)) return false;
  std::lock_guard<std::mutex> guard(lock_);
  const Slot& s = slots_[static_cast<size_t>(slot)];
  playCursor = s.cursor;
  // While playing, the write cursor runs 1764 bytes ahead, wrapping at the ring's end; when
  // stopped, both cursors agree.
  writeCursor = s.playing ? (s.cursor + kAudioWriteLeadBytes) % kAudioRingBytes : s.cursor;
  return true;
}

bool AudioRings::playing(int slot) {
  if (!valid(slot)) return false;
  std::lock_guard<std::mutex> guard(lock_);
  return slots_[static_cast<size_t>(slot)].playing;
}

void AudioRings::setVolume(int slot, int32_t hundredthsDb) {
  if (!valid(slot)) return;
  int32_t gain = gainOfCentibels(hundredthsDb);
  std::lock_guard<std::mutex> guard(lock_);
  slots_[static_cast<size_t>(slot)].gain = gain;
}

bool AudioRings::anyPlaying() {
  std::lock_guard<std::mutex> guard(lock_);
  return moviePlaying_ ||
         std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.playing; });
}

void AudioRings::moviePush(const int16_t* frames, uint32_t count) {
  std::lock_guard<std::mutex> guard(lock_);
  movieQueue_.insert(movieQueue_.end(), frames, frames + static_cast<size_t>(count) * 2);
}

void AudioRings::movieClear() {
  std::lock_guard<std::mutex> guard(lock_);
  movieQueue_.clear();
  movieFramesPlayed_ = 0;
}

void AudioRings::moviePlay(bool on) {
  std::lock_guard<std::mutex> guard(lock_);
  moviePlaying_ = on;
}

void AudioRings::movieVolume(int32_t hundredthsDb) {
  int32_t gain = gainOfCentibels(hundredthsDb);
  std::lock_guard<std::mutex> guard(lock_);
  movieGain_ = gain;
}

uint64_t AudioRings::movieFramesPlayed() {
  std::lock_guard<std::mutex> guard(lock_);
  return movieFramesPlayed_;
}

uint32_t AudioRings::movieFramesQueued() {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<uint32_t>(movieQueue_.size() / 2);
}

// Drains up to `frames` queued frames into the sum (only counted when nothing is heard).
void AudioRings::mixMovie(uint32_t frames, bool heard) {
  // Called from mix with lock_ already held. A queue shorter than the request gives what it has,
  // leaving the rest of the sum as the rings made it.
  if (!moviePlaying_) return;
  const size_t samples = std::min(movieQueue_.size(), static_cast<size_t>(frames) * 2);
  if (heard)
    for (size_t i = 0; i < samples; ++i)
      sum_[i] += (static_cast<int32_t>(movieQueue_[i]) * movieGain_) >> 16;
  movieQueue_.erase(movieQueue_.begin(),
                    movieQueue_.begin() + static_cast<std::ptrdiff_t>(samples));
  movieFramesPlayed_ += samples / 2;
}

void AudioRings::mix(int16_t* out, uint32_t frames) {
  std::lock_guard<std::mutex> guard(lock_);
  const size_t samples = static_cast<size_t>(frames) * 2;
  if (out != nullptr) sum_.assign(samples, 0);
  for (Slot& s : slots_) {
    if (!s.playing) continue;
    if (out != nullptr && !s.ring.empty()) {
      uint32_t pos = s.cursor;
      for (size_t i = 0; i < samples; ++i) {
        int16_t v;
        // Cursors stay multiples of four inside a ring whose size is one too, so a sample never
        // straddles the wrap.
        std::memcpy(&v, s.ring.data() + pos, 2);  // the ring holds little-endian samples
        sum_[i] += (static_cast<int32_t>(v) * s.gain) >> 16;
        pos += 2;
        if (pos >= kAudioRingBytes) pos = 0;
      }
    }
    // Slots with no ring still advance; the step is worked in 64 bits so a large frame count
    // cannot overflow before the modulo.
    s.cursor = static_cast<uint32_t>((s.cursor + static_cast<uint64_t>(frames) * kAudioFrameBytes) %
                                     kAudioRingBytes);
  }
  mixMovie(frames, out != nullptr);
  if (out == nullptr) return;
  // Example: two slots at 30000 sum to 60000, which clamps to 32767.
  for (size_t i = 0; i < samples; ++i)
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum_[i], INT16_MIN, INT16_MAX));
}

}  // namespace pendrelo::host
