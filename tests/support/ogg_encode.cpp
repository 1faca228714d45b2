/*
 * Makes test audio: sine tones as interleaved 16-bit samples, their Ogg Vorbis encoding through
 * the project's encoder, sound entries with a loop point in front, and a reader of WAV output with
 * a root-mean-square measure of its left channel.
 */
#include "support/ogg_encode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/vorbis/vorbis_encode.h"

namespace pendrelo::testing {
namespace {

uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

Bytes encodeOgg(const std::vector<int16_t>& samples, int channels, int rate) {
  vorbis::EncodeSettings settings;
  settings.channels = channels;
  settings.rate = rate;
  // Samples left over after the last whole frame are dropped; the callback scales each one into
  // [-1, 1) by dividing by 32768.
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  return vorbis::encode(settings, frames, [&](size_t frame, int c) {
    return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
  });
}

std::vector<int16_t> tone(int ms, double frequency, int amplitude, int channels, int rate) {
  // Integer division: 250 ms at 44100 Hz gives 11025 frames, and a fraction of a frame is cut off.
  const size_t frames = static_cast<size_t>(ms) * static_cast<size_t>(rate) / 1000;
  std::vector<int16_t> s(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    // The phase starts at zero, so the first frame is silent; the cast to int16_t truncates toward
    // zero.
    double v = amplitude * std::sin(2 * M_PI * frequency * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c)
      s[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<int16_t>(v);
  }
  return s;
}

Bytes soundEntry(uint32_t loopStart, const Bytes& ogg) {
  Bytes e(4 + ogg.size());
  // The loop start fills the first four bytes, lowest first, before the stream.
  for (size_t i = 0; i < 4; ++i) e[i] = static_cast<uint8_t>(loopStart >> (8 * i));
  std::copy(ogg.begin(), ogg.end(), e.begin() + 4);
  return e;
}

std::vector<int16_t> readWavSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Checks only the RIFF tag and the rate field at byte 24, then takes the data size at byte 40
  // and samples from byte 44, the layout of a plain 44-byte header.
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || le32(b.data() + 24) != 44100)
    return {};
  // The declared size is capped by the bytes present, so a cut-off file gives fewer samples.
  size_t bytes = std::min<size_t>(le32(b.data() + 40), b.size() - 44);
  std::vector<int16_t> s(bytes / 2);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(b[44 + i * 2] | b[45 + i * 2] << 8);
  return s;
}

double rmsLeft(const std::vector<int16_t>& stereo, int fromMs, int toMs) {
  // 44.1 frames per millisecond: 1000 ms maps to frame 44100; the end is clipped to the frames
  // present and an empty range gives 0.
  size_t from = static_cast<size_t>(fromMs) * 441 / 10, to = static_cast<size_t>(toMs) * 441 / 10;
  to = std::min(to, stereo.size() / 2);
  if (to <= from) return 0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(stereo[i * 2]) * stereo[i * 2];
  return std::sqrt(sum / static_cast<double>(to - from));
}

}  // namespace pendrelo::testing
