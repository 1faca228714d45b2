/*
 * Renders sound into Track buffers and moves it in and out of files. addNote and addNoise add
 * their samples on top of what a track already holds, after growing it with ensure, so calls layer
 * into one mix. addNote sums harmonic sine partials under an attack, decay and release envelope.
 * addNoise passes seeded white noise through a one-pole low-pass filter, shaped by the caller's
 * envelope function. writeOgg encodes one or two tracks as Ogg Vorbis, and readWavAs44k loads
 * 16-bit mono PCM and resamples it linearly to kRate.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/vorbis/vorbis_encode.h"

namespace demo {

// MIDI 69 gives 440 Hz and each semitone multiplies by 2^(1/12), so 81 gives 880 Hz.
double noteFrequency(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

void addNote(Track& t, double startSec, double lengthSec, int midi, float level, int harmonics,
             double attack, double release) {
  const size_t start = static_cast<size_t>(startSec * kRate);
  // The release time is added so the tail after lengthSec is rendered too.
  const size_t frames = static_cast<size_t>((lengthSec + release) * kRate);
  t.ensure(start + frames);
  const double f = noteFrequency(midi);
  for (size_t i = 0; i < frames; ++i) {
    const double x = static_cast<double>(i) / kRate;
    double env = x < attack ? x / attack : 1.0;
    // Past the note's end this falls by e^-5 over `release` seconds, to about 0.0067 of its level.
    if (x > lengthSec) env *= std::exp(-(x - lengthSec) * 5.0 / release);
    env *= std::exp(-x * 0.6);  // a plucked or struck note fades while it sounds
    double v = 0;
    // Partial k sounds at k·f with amplitude 1/k, so three harmonics weigh 1, 0.5 and 0.33.
    for (int k = 1; k <= harmonics; ++k) v += std::sin(2 * M_PI * f * k * x) / k;
    t.s[start + i] += static_cast<float>(level * env * v);
  }
}

void addNoise(Track& t, double startSec, double lengthSec, double cutoff, float level,
              float (*envelope)(double, double), uint32_t seed) {
  const size_t start = static_cast<size_t>(startSec * kRate);
  const size_t frames = static_cast<size_t>(lengthSec * kRate);
  t.ensure(start + frames);
  const double a = 1.0 - std::exp(-2 * M_PI * cutoff / kRate);
  double y = 0;
  uint32_t state = seed;
  for (size_t i = 0; i < frames; ++i) {
    // The same seed always gives the same noise, so a render repeats exactly.
    state = state * 1664525u + 1013904223u;
    // The top 24 bits, divided by 2^24, fall in [0, 1) and are then mapped to [-1, 1).
    const double white = (state >> 8) / double(1u << 24) * 2.0 - 1.0;
    y += a * (white - y);
    t.s[start + i] +=
        static_cast<float>(level * envelope(static_cast<double>(i) / kRate, lengthSec) * y);
  }
}

bool writeOgg(const std::string& path, const Track& left, const Track* right) {
  pendrelo::vorbis::EncodeSettings settings;
  settings.channels = right ? 2 : 1;
  settings.rate = kRate;
  settings.quality = 0.3f;
  settings.serial = 7;
  // The shorter track is padded with silence by the lambda's bounds check.
  const size_t frames = std::max(left.s.size(), right ? right->s.size() : 0);
  const std::vector<uint8_t> ogg =
      pendrelo::vorbis::encode(settings, frames, [&](size_t frame, int channel) {
        const Track& t = channel == 0 ? left : *right;
        return std::clamp(frame < t.s.size() ? t.s[frame] : 0.0f, -1.0f, 1.0f);
      });
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(ogg.data(), 1, ogg.size(), f) == ogg.size();
  // A write error can surface only at close, so both results must succeed.
  return std::fclose(f) == 0 && written;
}

bool readWavAs44k(const std::string& path, Track& out) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0) return false;
  auto le16 = [&](size_t at) { return b[at] | b[at + 1] << 8; };
  auto le32 = [&](size_t at) { return static_cast<uint32_t>(le16(at) | le16(at + 2) << 16); };
  const uint32_t rate = le32(24);
  // Offset 22 holds the channel count and offset 34 the bits per sample: only mono 16-bit data
  // passes.
  if (le16(22) != 1 || le16(34) != 16 || rate == 0) return false;
  // Find the data chunk (espeak-ng writes it right after "fmt ", but be kind to others).
  size_t at = 12;
  while (at + 8 <= b.size() && std::memcmp(b.data() + at, "data", 4) != 0) at += 8 + le32(at + 4);
  if (at + 8 > b.size()) return false;
  // The sample count is clamped to the bytes actually present in the file.
  const size_t count = std::min<size_t>(le32(at + 4), b.size() - at - 8) / 2;
  std::vector<float> src(count);
  for (size_t i = 0; i < count; ++i) src[i] = static_cast<int16_t>(le16(at + 8 + i * 2)) / 32768.0f;
  // For example, 1000 samples at 22050 Hz become 2000 frames.
  const size_t frames = count * kRate / rate;
  out = Track(frames);
  // Interpolation reads src[k + 1], so with fewer than two samples the track stays silent.
  for (size_t i = 0; i < frames && count > 1; ++i) {
    const double x = static_cast<double>(i) * rate / kRate;
    const size_t k = std::min(static_cast<size_t>(x), count - 2);
    const float t = static_cast<float>(x - static_cast<double>(k));
    out.s[i] = src[k] * (1 - t) + src[k + 1] * t;
  }
  return true;
}

}  // namespace demo
