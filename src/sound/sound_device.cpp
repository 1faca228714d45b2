/*
 * Drives the host's audio rings from per-slot stream decoders: play, stop, pause and the volume
 * setters run on the game's side, and servicePass runs on the host's audio service that startup
 * starts. Every public method takes soundLock and returns early while the device is not ready;
 * helpers such as start, prime, fill, refill, fadeStep, stopNow and phaseLocked take no lock and
 * rely on the caller holding it. Each pass ends slots whose playback is over, refills rings behind
 * their play cursors and then advances fades.
 */
#include "sound/sound_device.h"

#include <algorithm>

#include "host/host.h"
#include "sound/decibels.h"

namespace pendrelo {
namespace {

constexpr uint32_t kRingBytes = host::kAudioRingBytes;
constexpr uint32_t kFrameBytes = host::kAudioFrameBytes;

int clampSteps(int steps) {
  return std::clamp(steps, 0, kMaxFadeSteps);
}

// Sample frames heard in `ms` milliseconds.
int64_t framesIn(uint32_t ms) {
  // Widened to 64 bits before multiplying; e.g. 500 ms gives kStreamRate / 2 frames.
  return static_cast<int64_t>(uint64_t{ms} * kStreamRate / 1000);
}

// Back to a fresh slot: idle, nothing decoded, its stream's file closed.
void resetSlot(SoundSlot& s) {
  s.decoder.close();
  s.state = kSlotIdle;
  // writePos -1 marks a ring not yet primed, so the next start primes it from frame 0.
  s.writePos = -1;
  s.loop = 0;
  s.startTime = s.pauseTime = 0;
  s.fadeMode = 0;
  s.fadeStart = s.fadeLength = 0;
}

}  // namespace

uint32_t SoundDevice::now() {
  return host_.audioClockMs();
}

bool SoundDevice::ready() {
  Guard guard(soundLock);
  return ready_;
}

bool SoundDevice::startup() {
  {
    Guard guard(soundLock);
    if (ready_) return true;
    if (!host_.openAudio()) return false;
    for (int s = 0; s < kSoundSlots; ++s) resetSlot(at(s));
    ready_ = true;
  }
  // Started after the lock is released; each pass takes soundLock itself.
  host_.startAudioService([this] { servicePass(); });
  return true;
}

void SoundDevice::shutdown() {
  {
    Guard guard(soundLock);
    if (!ready_) return;
    for (int s = 0; s < kSoundSlots; ++s) {
      // Playing slots are stopped in the rings before their decoders are closed.
      if (at(s).state == kSlotPlaying) stopNow(s);
      resetSlot(at(s));
    }
    ready_ = false;
  }
  // The lock is free again, so a pass in progress can finish before the service ends.
  host_.closeAudio();
}

void SoundDevice::setVolumes(const std::array<int, kSoundSlots>& slotVolume, int masterVolume) {
  Guard guard(soundLock);
  slotVolume_ = slotVolume;
  masterVolume_ = masterVolume;
  // Only the movie's attenuation is recomputed under the new master; slot attenuations are not
  // touched here.
  host_.audioRings().movieVolume(volumeToAttenuation(movieVolume_, masterVolume_));
}

void SoundDevice::setMovieVolume(int volume) {
  Guard guard(soundLock);
  movieVolume_ = volume;
  host_.audioRings().movieVolume(volumeToAttenuation(movieVolume_, masterVolume_));
}

void SoundDevice::applyAttenuation(int slot, int volume) {
  host_.audioRings().setVolume(slot, volumeToAttenuation(volume, masterVolume_));
}

void SoundDevice::setVolume(int slot, int volume) {
  Guard guard(soundLock);
  if (!ready_ || !validSlot(slot)) return;
  applyAttenuation(slot, volume);
}

bool SoundDevice::stopNow(int slot) {
  host::AudioRings& rings = host_.audioRings();
  // If the rings refuse the stop or the rewind, the slot's state is left as it was and false is
  // returned.
  if (!rings.stop(slot) || !rings.setPosition(slot, 0)) return false;
  SoundSlot& s = at(slot);
  s.writePos = -1;
  s.state = kSlotIdle;
  s.startTime = s.pauseTime = 0;
  s.fadeMode = 0;
  s.fadeStart = s.fadeLength = 0;
  return true;
}

bool SoundDevice::play(int slot, StreamSource&& source, bool loop, int fadeSteps) {
  Guard guard(soundLock);
  if (!ready_ || !validSlot(slot)) return false;
  SoundSlot& s = at(slot);
  // Any earlier sound on the slot is cut and its decoder closed before the new source opens; on
  // any failure the slot is stopped again, leaving it idle.
  stopNow(slot);
  s.decoder.close();
  s.loop = loop ? 1 : 0;
  if (s.decoder.open(std::move(source)) == StreamOpen::Ok) {
    fadeInSetup(slot, fadeSteps);
    if (start(slot)) return true;
  }
  stopNow(slot);
  return false;
}

void SoundDevice::stop(int slot, int fadeSteps) {
  Guard guard(soundLock);
  if (!ready_ || !validSlot(slot)) return;
  SoundSlot& s = at(slot);
  int n = clampSteps(fadeSteps);
  if (n == 0) {
    s.fadeMode = 0;
    stopNow(slot);
    return;
  }
  // A fade-out always starts from the slot's full configured volume and lasts n × kFadeStepMs.
  applyAttenuation(slot, slotVolume_[static_cast<size_t>(slot)]);
  s.fadeMode = 2;
  s.fadeStart = now();
  s.fadeLength = static_cast<uint32_t>(n) * kFadeStepMs;
}

bool SoundDevice::pause(int slot) {
  Guard guard(soundLock);
  if (!ready_ || !validSlot(slot) || at(slot).state != kSlotPlaying) return false;
  if (!host_.audioRings().stop(slot)) return false;
  at(slot).state = kSlotPaused;
  at(slot).pauseTime = now();
  return true;
}

bool SoundDevice::resume(int slot) {
  Guard guard(soundLock);
  if (!ready_ || !validSlot(slot) || at(slot).state != kSlotPaused) return false;
  return start(slot);
}

bool SoundDevice::isPlaying(int slot) {
  Guard guard(soundLock);
  return ready_ && validSlot(slot) && at(slot).state == kSlotPlaying;
}

int SoundDevice::loop(int slot) {
  Guard guard(soundLock);
  if (!ready_ || !validSlot(slot) || at(slot).state != kSlotPlaying) return 0;
  return at(slot).loop;
}

bool SoundDevice::setLoop(int slot, int flag) {
  Guard guard(soundLock);
  if (!ready_ || !validSlot(slot) || at(slot).state != kSlotPlaying) return false;
  at(slot).loop = flag;
  return true;
}

int SoundDevice::phase(int slot) {
  Guard guard(soundLock);
  if (!ready_ || !validSlot(slot) || at(slot).state != kSlotPlaying) return 0;
  return phaseLocked(slot);
}

int SoundDevice::phaseLocked(int slot) {
  SoundSlot& s = at(slot);
  int64_t total = s.decoder.isOpen() ? s.decoder.totalFrames() : 0;
  int64_t region = total - s.decoder.loopStart();
  // No loop region yields phase 0, which makes servicePass stop the slot.
  if (region <= 0) return 0;
  int64_t elapsed = framesIn(now() - s.startTime);
  if (elapsed <= total) return 1;
  // Phase 1 is the first play-through and each later full region adds one; e.g. total 1000, loop
  // start 200 and 2500 frames elapsed give 2 + 1500 / 800 = 3.
  int64_t p = 2 + (elapsed - total) / region;
  return static_cast<int>(std::min<int64_t>(p, INT32_MAX));
}

bool SoundDevice::start(int slot) {
  SoundSlot& s = at(slot);
  bool primed = false;
  // A negative writePos (a fresh or stopped slot) is primed from the start and timed from now; a
  // paused slot keeps its ring and gets a start time rebuilt from its cursors.
  if (s.writePos < 0) {
    if (!prime(slot)) return false;
    primed = true;
  }
  s.state = kSlotPlaying;
  s.startTime = primed ? now() : resumeStartTime(slot);
  s.pauseTime = 0;
  return host_.audioRings().play(slot);
}

bool SoundDevice::prime(int slot) {
  SoundSlot& s = at(slot);
  s.decoder.seekFrame(0);
  scratch_.resize(kRingBytes);
  fill(slot, scratch_.data(), kRingBytes);
  const bool written = host_.audioRings().write(slot, 0, scratch_.data(), kRingBytes);
  // A whole ring of scratch is only needed here: the refills between take a pass's worth.
  std::vector<uint8_t>().swap(scratch_);
  if (!written) return false;
  s.writePos = 0;
  return true;
}

void SoundDevice::fill(int slot, uint8_t* d, uint32_t len) {
  SoundSlot& s = at(slot);
  const int64_t total = s.decoder.totalFrames();
  const int64_t pos = s.decoder.tellFrame();
  // region is in bytes, while total and pos are in frames.
  const int64_t region = (total - s.decoder.loopStart()) * kFrameBytes;
  const bool looping = s.loop != 0 && region > 0;
  // A looping stream whose last refill ended exactly on its end goes on at the loop point;
  // only a stream that plays once is silence from there.
  if (pos < 0 || (pos >= total && !looping)) {
    std::fill_n(d, len, 0);
    return;
  }
  const int64_t remain = std::max<int64_t>(total - pos, 0) * kFrameBytes;
  if (len < remain) {
    s.decoder.decode(d, len);
    return;
  }
  s.decoder.decode(d, static_cast<uint32_t>(remain));
  len -= static_cast<uint32_t>(remain);
  d += remain;
  // An empty loop region would repeat nothing for ever; the service ends such a slot.
  if (!looping) {
    std::fill_n(d, len, 0);
    return;
  }
  // Each round rewinds to the loop point and decodes at most one region; e.g. total 1000, loop
  // start 200, position 900 and 500 frames wanted: 100 frames to the end, then 400 from frame 200.
  while (len > 0) {
    s.decoder.seekFrame(s.decoder.loopStart());
    uint32_t n = static_cast<uint32_t>(std::min<int64_t>(len, region));
    s.decoder.decode(d, n);
    d += n;
    len -= n;
  }
}

void SoundDevice::fadeInSetup(int slot, int steps) {
  SoundSlot& s = at(slot);
  int n = clampSteps(steps);
  if (n == 0) {
    s.fadeMode = 0;
    applyAttenuation(slot, slotVolume_[static_cast<size_t>(slot)]);
    return;
  }
  applyAttenuation(slot, 0);
  s.fadeMode = 1;
  s.fadeStart = now();
  s.fadeLength = static_cast<uint32_t>(n) * kFadeStepMs;
}

void SoundDevice::fadeStep(int slot) {
  SoundSlot& s = at(slot);
  if (s.fadeMode == 0 || s.fadeLength == 0) return;
  const uint64_t t = now() - s.fadeStart;
  const int64_t V = slotVolume_[static_cast<size_t>(slot)];
  // Linear in time: volume 80, length 1000 ms and 250 ms passed give part 20, so a fade-in plays
  // at 20 and a fade-out at 60; a fade-out reaching 0 stops the slot.
  const int64_t part = static_cast<int64_t>(static_cast<uint64_t>(V) * t / s.fadeLength);
  if (s.fadeMode == 1) {
    if (part >= V) {
      s.fadeMode = 0;
      applyAttenuation(slot, static_cast<int>(V));
    } else {
      applyAttenuation(slot, static_cast<int>(part));
    }
  } else {
    const int64_t v = V - part;
    if (v <= 0) {
      s.fadeMode = 0;
      stopNow(slot);
    } else {
      applyAttenuation(slot, static_cast<int>(v));
    }
  }
}

uint32_t SoundDevice::resumeStartTime(int slot) {
  SoundSlot& s = at(slot);
  const uint32_t t = now();
  // Without usable cursors, the paused span rounded down to whole seconds is kept; e.g. 7300 ms
  // played gives a start 7000 ms before now.
  const uint32_t fallback = t - ((s.pauseTime - s.startTime) / 1000) * 1000;
  const int64_t decoded = s.decoder.tellFrame();
  const int64_t total = s.decoder.totalFrames();
  const int64_t region = total - s.decoder.loopStart();
  uint32_t p = 0, w = 0;
  if (decoded < 0 || total < 0 || region <= 0 || !host_.audioRings().cursors(slot, p, w))
    return fallback;
  const int64_t expected = framesIn(s.pauseTime - s.startTime);
  const int64_t writePos = s.writePos;
  // Equal cursors mean a ring full of sound not yet heard (a refill stops at the play cursor),
  // never an empty one.
  const int64_t ahead = writePos > p ? writePos - p : writePos - p + kRingBytes;
  // Frames decoded minus those still waiting in the ring give the position heard, which repeats
  // every region frames once looping.
  const int64_t heard = decoded - ahead / kFrameBytes;
  int64_t lo = heard, hi = heard + region;
  // The clock's count (expected) is bracketed by two candidates one region apart, and the nearer
  // is taken; e.g. region 800, heard 300, expected 2000: k = 2, candidates 1900 and 2700, 1900
  // chosen.
  if (hi < expected) {
    const int64_t k = (expected - hi + region - 1) / region;
    lo += k * region;
    hi += k * region;
  }
  const int64_t chosen = hi - expected <= expected - lo ? hi : lo;
  // The start time is set back by the chosen frame count in ms, so phaseLocked carries on from it.
  return t - static_cast<uint32_t>(chosen * 1000 / kStreamRate);
}

bool SoundDevice::fillRing(int slot, uint32_t from, uint32_t to) {
  scratch_.resize(to - from);
  fill(slot, scratch_.data(), to - from);
  return host_.audioRings().write(slot, from, scratch_.data(), to - from);
}

void SoundDevice::refill(int slot) {
  SoundSlot& s = at(slot);
  uint32_t p = 0, w = 0;
  if (!host_.audioRings().cursors(slot, p, w) || s.writePos < 0) return;
  uint32_t writePos = static_cast<uint32_t>(s.writePos);
  // A write position past both cursors fills to the ring's end and wraps to 0 before the rest is
  // written.
  if (writePos > p && writePos > w) {
    if (!fillRing(slot, writePos, kRingBytes)) return;
    s.writePos = 0;
    writePos = 0;
  }
  // The refill ends at the play cursor with its low kFrameBytes - 1 bits masked off, so it never
  // writes past the byte being played.
  const uint32_t target = p & ~(kFrameBytes - 1);
  if (writePos < target && writePos < w) {
    if (!fillRing(slot, writePos, target)) return;
    s.writePos = static_cast<int>(target);
  }
}

void SoundDevice::servicePass() {
  Guard guard(soundLock);
  if (!ready_) return;
  for (int slot = 0; slot < kSoundSlots; ++slot) {
    const int p = phaseLocked(slot);
    // Phase 0, or a finished stream that does not loop (phase above 1), ends the slot; only a ring
    // still playing is refilled.
    if (p <= 0 || (p > 1 && at(slot).loop == 0)) {
      stopNow(slot);
    } else if (host_.audioRings().playing(slot)) {
      refill(slot);
    }
  }
  for (int slot = 0; slot < kSoundSlots; ++slot) fadeStep(slot);
}

}  // namespace pendrelo
