// Ogg Vorbis encoding with libvorbisenc, for the programs that make sounds: the demo's music and
// effects and the tests' tones. One logical stream, variable bit rate.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace pendrelo::vorbis {

struct EncodeSettings {
  int channels = 2;
  int rate = 44100;
  float quality = 0.6f;  // libvorbisenc's VBR quality, -0.1 … 1
  int serial = 1;        // the stream's serial number
};

// Sample `channel` of frame `frame`, in -1 … 1.
using SampleAt = std::function<float(size_t frame, int channel)>;

// The whole stream for `frames` frames, headers first.
std::vector<uint8_t> encode(const EncodeSettings& settings, size_t frames, const SampleAt& sample);

}  // namespace pendrelo::vorbis
