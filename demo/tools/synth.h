// Small sound-making helpers for the demo's music and effects: notes with harmonics and an
// envelope, filtered noise, mixing into a float buffer, and Ogg Vorbis output.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

constexpr int kRate = 44100;

// A mono track of float samples in -1 … 1.
struct Track {
  std::vector<float> s;
  explicit Track(size_t frames = 0) : s(frames, 0.0f) {}
  void ensure(size_t frames) {
    if (s.size() < frames) s.resize(frames, 0.0f);
  }
};

double noteFrequency(int midi);
// Adds a note: `harmonics` partials falling off as 1/k, attack and release in seconds.
void addNote(Track& t, double startSec, double lengthSec, int midi, float level, int harmonics,
             double attack, double release);
// Adds noise through a one-pole low-pass (cutoff in Hz) shaped by an envelope function.
void addNoise(Track& t, double startSec, double lengthSec, double cutoff, float level,
              float (*envelope)(double tSec, double lengthSec), uint32_t seed);
// Writes a mono or stereo (left, right) track as an Ogg Vorbis file; false on failure.
bool writeOgg(const std::string& path, const Track& left, const Track* right = nullptr);
// Reads a 16-bit PCM mono WAV (espeak-ng's output) and resamples it to 44.1 kHz.
bool readWavAs44k(const std::string& path, Track& out);

}  // namespace demo
