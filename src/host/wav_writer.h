// A 44.1 kHz 16-bit stereo WAV file written as it grows: the headless host's --audio-out and
// the tool's decoded sound entries. The sizes in the header are filled in by finish().
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace pendrelo::host {

constexpr size_t kWavHeaderBytes = 44;
// The header of a 44.1 kHz 16-bit stereo WAV file whose samples take dataBytes bytes.
std::array<uint8_t, kWavHeaderBytes> wavHeader(uint32_t dataBytes);

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() { finish(); }

  bool open(const std::string& path);
  bool isOpen() const { return file_ != nullptr; }
  // Interleaved left/right samples, `frames` pairs.
  bool append(const int16_t* samples, uint64_t frames);
  bool appendSilence(uint64_t frames);
  // Writes the header's sizes and closes the file; false when any write failed.
  bool finish();

 private:
  std::FILE* file_ = nullptr;
  uint64_t dataBytes_ = 0;
  bool failed_ = false;
};

}  // namespace pendrelo::host
