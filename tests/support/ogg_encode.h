// Ogg Vorbis streams and sound entries made in the test itself with libvorbisenc, so every
// sound test knows exactly what was encoded: tones of a given level, rate and channel count.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pendrelo::testing {

using Bytes = std::vector<uint8_t>;

// Interleaved 16-bit samples as an Ogg Vorbis stream (quality 0.6).
Bytes encodeOgg(const std::vector<int16_t>& samples, int channels, int rate);
// A sine tone of `frequency` Hz and peak `amplitude` for `ms` milliseconds, on every channel.
std::vector<int16_t> tone(int ms, double frequency, int amplitude, int channels = 2,
                          int rate = 44100);
// A sound entry: the loop point (u32 LE, sample frames), then the stream.
Bytes soundEntry(uint32_t loopStart, const Bytes& ogg);

// A WAV file of 44.1 kHz 16-bit stereo read back as interleaved samples (empty on a bad file).
std::vector<int16_t> readWavSamples(const std::string& path);
// The root-mean-square level of the left channel over [fromMs, toMs) of interleaved stereo.
double rmsLeft(const std::vector<int16_t>& stereo, int fromMs, int toMs);

}  // namespace pendrelo::testing
