/*
 * Writes a fixed-format PCM WAV file as it grows. open writes a header with zero sizes, append and
 * appendSilence add little-endian samples and count their bytes, and finish seeks back to rewrite
 * the header with the real size, then closes. A failed write stays in failed_ until the next open,
 * so every later call reports it.
 */
#include "host/wav_writer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/le.h"

namespace pendrelo::host {
namespace {

constexpr uint32_t kRate = 44100;
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBits = 16;
constexpr size_t kHeaderBytes = kWavHeaderBytes;
// A RIFF file cannot say more than 4 GiB; longer output is cut there.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

}  // namespace

std::array<uint8_t, kWavHeaderBytes> wavHeader(uint32_t dataBytes) {
  std::array<uint8_t, kHeaderBytes> h{};
  auto tag = [&h](size_t at, const char* t) {
    std::copy(t, t + 4, h.begin() + static_cast<long>(at));
  };
  tag(0, "RIFF");
  // The RIFF size counts everything after its own 8 bytes: the other 36 header bytes plus the
  // data.
  storeLe32(h.data() + 4, dataBytes + kHeaderBytes - 8);
  tag(8, "WAVE");
  tag(12, "fmt ");
  storeLe32(h.data() + 16, 16);
  storeLe16(h.data() + 20, 1);  // linear PCM
  storeLe16(h.data() + 22, kChannels);
  storeLe32(h.data() + 24, kRate);
  // Byte rate 44100 x 2 x 16 / 8 = 176400; block align below is 4 bytes a frame.
  storeLe32(h.data() + 28, kRate * kChannels * kBits / 8);
  storeLe16(h.data() + 32, kChannels * kBits / 8);
  storeLe16(h.data() + 34, kBits);
  tag(36, "data");
  storeLe32(h.data() + 40, dataBytes);
  return h;
}

bool WavWriter::open(const std::string& path) {
  // A file still open is finished first, so its header gets its real size.
  finish();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return false;
  dataBytes_ = 0;
  failed_ = false;
  auto h = wavHeader(0);
  failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
  return !failed_;
}

bool WavWriter::append(const int16_t* samples, uint64_t frames) {
  if (file_ == nullptr) return false;
  // A frame is two 16-bit samples, 4 bytes; the count is cut to the room left under the limit, and
  // once that is full, appends write nothing but still succeed.
  uint64_t bytes = std::min(frames * 4, kMaxDataBytes - dataBytes_);
  std::vector<uint8_t> out(static_cast<size_t>(bytes));
  for (size_t i = 0; i < bytes / 2; ++i)
    storeLe16(out.data() + i * 2, static_cast<uint16_t>(samples[i]));
  if (std::fwrite(out.data(), 1, out.size(), file_) != out.size()) failed_ = true;
  dataBytes_ += bytes;
  return !failed_;
}

bool WavWriter::appendSilence(uint64_t frames) {
  // 8192 samples are 4096 frames, so silence goes out in chunks of at most that many.
  static const std::vector<int16_t> zeros(8192, 0);
  while (frames > 0) {
    uint64_t n = std::min<uint64_t>(frames, zeros.size() / 2);
    if (!append(zeros.data(), n)) return false;
    frames -= n;
  }
  return true;
}

bool WavWriter::finish() {
  if (file_ == nullptr) return !failed_;
  // dataBytes_ never exceeds kMaxDataBytes, so it fits in 32 bits.
  auto h = wavHeader(static_cast<uint32_t>(dataBytes_));
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size())
    failed_ = true;
  // fclose writes out buffered data, so its failure also counts as a failed write.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace pendrelo::host
