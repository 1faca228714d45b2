// Makes the demo's sounds: two pieces of music that loop at their loop points (a melody over
// chords, rendered here), three effects (waves, a door, the lamp being lit) and Mio's voiced
// lines (espeak-ng's WAV output, brought to 44.1 kHz). Everything is written as Ogg Vorbis.
//   make_sounds OUTDIR VOICE.wav...
// writes OUTDIR/title.ogg, scene.ogg, waves.ogg, door.ogg, lamp.ogg and voiceN.ogg.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "synth.h"

namespace {

using demo::addNoise;
using demo::addNote;
using demo::kRate;
using demo::Track;

// Bars of the music: the chord's notes and the melody as (MIDI note, beats) pairs.
struct Bar {
  std::vector<int> chord;
  std::vector<std::pair<int, int>> melody;
};

struct Piece {
  double bpm;
  std::vector<Bar> bars;  // bar 0 is the intro before the loop point
};

// Renders a piece; the tail after the last bar is folded back onto the loop point so that the
// loop joins without a gap. The loop point is the end of the intro bar.
void render(const Piece& p, Track& left, Track& right) {
  const double beat = 60.0 / p.bpm;
  const double bar = 4 * beat;
  Track melody, chords;
  for (size_t b = 0; b < p.bars.size(); ++b) {
    const double at = static_cast<double>(b) * bar;
    for (int note : p.bars[b].chord) {
      addNote(chords, at, bar * 0.95, note, 0.05f, 3, 0.25, 0.6);
      addNote(chords, at + 2 * beat, beat, note - 12, 0.02f, 2, 0.05, 0.3);
    }
    addNote(chords, at, beat * 1.5, p.bars[b].chord.front() - 12, 0.09f, 2, 0.02, 0.4);
    addNote(chords, at + 2 * beat, beat * 1.5, p.bars[b].chord.front() - 12, 0.07f, 2, 0.02, 0.4);
    double t = at;
    for (auto [note, beats] : p.bars[b].melody) {
      addNote(melody, t, beats * beat * 0.9, note, 0.16f, 5, 0.01, 0.35);
      t += beats * beat;
    }
  }
  const size_t loopStart = static_cast<size_t>(std::lround(bar * kRate));
  const size_t end = static_cast<size_t>(std::lround(bar * kRate)) * p.bars.size();
  for (Track* tr : {&melody, &chords}) {
    tr->ensure(end);
    for (size_t i = end; i < tr->s.size(); ++i) tr->s[loopStart + (i - end)] += tr->s[i];
    tr->s.resize(end);
  }
  left = Track(end);
  right = Track(end);
  for (size_t i = 0; i < end; ++i) {
    left.s[i] = 0.8f * melody.s[i] + 1.1f * chords.s[i];
    right.s[i] = 1.1f * melody.s[i] + 0.8f * chords.s[i];
  }
}

// The title: C major at 90 beats a minute; the loop point is 117 600 frames.
Piece titlePiece() {
  const std::vector<int> C = {60, 64, 67}, Am = {57, 60, 64}, F = {53, 57, 60}, G = {55, 59, 62},
                         Dm = {50, 53, 57};
  return {90,
          {{C, {}},
           {C, {{76, 1}, {79, 1}, {76, 1}, {74, 1}}},
           {Am, {{72, 1}, {76, 1}, {69, 2}}},
           {F, {{69, 1}, {72, 1}, {77, 1}, {76, 1}}},
           {G, {{74, 2}, {71, 1}, {67, 1}}},
           {C, {{76, 1}, {79, 1}, {84, 1}, {83, 1}}},
           {Am, {{81, 2}, {76, 1}, {72, 1}}},
           {Dm, {{74, 1}, {77, 1}, {81, 1}, {79, 1}}},
           {G, {{74, 2}, {71, 1}, {74, 1}}}}};
}

// The story: A minor at 72 beats a minute; the loop point is 147 000 frames.
Piece scenePiece() {
  const std::vector<int> Am = {57, 60, 64}, F = {53, 57, 60}, C = {48, 52, 55}, G = {55, 59, 62},
                         E = {52, 56, 59};
  return {72,
          {{Am, {}},
           {Am, {{69, 2}, {72, 1}, {76, 1}}},
           {F, {{77, 2}, {76, 1}, {72, 1}}},
           {C, {{76, 1}, {79, 1}, {76, 1}, {72, 1}}},
           {G, {{74, 3}, {71, 1}}},
           {Am, {{72, 1}, {76, 1}, {81, 1}, {79, 1}}},
           {F, {{77, 1}, {76, 1}, {74, 1}, {72, 1}}},
           {E, {{71, 2}, {68, 1}, {71, 1}}},
           {E, {{76, 4}}}}};
}

float swell(double t, double) {
  const double s = std::sin(M_PI * t / 4.0);  // two swells in eight seconds, ends as it began
  return static_cast<float>(0.35 + 0.65 * s * s);
}
float burst(double t, double length) {
  return static_cast<float>(std::exp(-t * 30.0) * (t < length ? 1.0 : 0.0));
}
float flame(double t, double length) {
  return static_cast<float>(std::min(1.0, t / 0.4) * std::exp(-std::max(0.0, t - 0.8) * 2.0) *
                            (1.0 - t / length));
}

Track waves() {
  Track t;
  addNoise(t, 0, 8, 500, 0.5f, swell, 11);
  addNoise(t, 0, 8, 2500, 0.08f, swell, 12);
  return t;
}

Track door() {
  Track t(static_cast<size_t>(1.4 * kRate));
  // The creak: a rough tone whose pitch wanders, then the thump of the door closing.
  for (size_t i = 0; i < static_cast<size_t>(0.8 * kRate); ++i) {
    const double x = static_cast<double>(i) / kRate;
    const double f = 180 + 60 * std::sin(2 * M_PI * 3.0 * x) + 40 * x;
    const double phase = std::fmod(f * x, 1.0);
    const double env = std::min(1.0, x / 0.05) * (1.0 - x / 0.8);
    t.s[i] += static_cast<float>(0.15 * env * (phase < 0.15 ? 1.0 : -0.2));
  }
  for (size_t i = 0; i < static_cast<size_t>(0.5 * kRate); ++i) {
    const double x = static_cast<double>(i) / kRate;
    t.s[static_cast<size_t>(0.85 * kRate) + i] +=
        static_cast<float>(0.6 * std::exp(-x * 12.0) * std::sin(2 * M_PI * 62 * x));
  }
  addNoise(t, 0.85, 0.1, 1500, 0.3f, burst, 5);
  return t;
}

Track lamp() {
  Track t;
  addNoise(t, 0, 0.15, 9000, 0.7f, burst, 21);   // the match strikes
  addNoise(t, 0.1, 1.6, 350, 0.45f, flame, 22);  // and the wick takes the flame
  return t;
}

bool write(const std::string& path, const Track& left, const Track* right = nullptr) {
  if (demo::writeOgg(path, left, right)) return true;
  std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_sounds OUTDIR [VOICE.wav...]\n");
    return 2;
  }
  const std::string out = argv[1];
  Track left, right;
  render(titlePiece(), left, right);
  bool ok = write(out + "/title.ogg", left, &right);
  render(scenePiece(), left, right);
  ok = write(out + "/scene.ogg", left, &right) && ok;
  ok = write(out + "/waves.ogg", waves()) && ok;
  ok = write(out + "/door.ogg", door()) && ok;
  ok = write(out + "/lamp.ogg", lamp()) && ok;
  for (int i = 2; i < argc; ++i) {
    Track voice;
    if (!demo::readWavAs44k(argv[i], voice)) {
      std::fprintf(stderr, "make_sounds: cannot read the voice %s\n", argv[i]);
      return 1;
    }
    ok = write(out + "/voice" + std::to_string(i - 2) + ".ogg", voice) && ok;
  }
  return ok ? 0 : 1;
}
