// The byte source a movie is streamed from: the movie data of one archive entry (the entry
// without its 6-byte prefix), served from two 2 MiB windows of the file so that a forward read
// of any length costs one sequential file read per window. The host's decoder calls it,
// possibly from its own thread; every operation takes the stream's lock.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "host/host.h"
#include "resource/file.h"

namespace pendrelo {

constexpr uint32_t kMovieWindowBytes = 2 * 1024 * 1024;

struct MovieWindow {
  uint64_t start = 0, end = 0;  // movie data [start, end) in the window's buffer
  bool holds(uint64_t p) const { return p >= start && p < end; }
};

class CMemStream final : public host::MovieByteSource {
 public:
  // Over `length` bytes of `file` from `dataOffset` on; reads the first two windows. Null when
  // a read fails.
  static std::unique_ptr<CMemStream> create(File file, uint64_t dataOffset, uint64_t length);

  uint64_t size() override;
  bool setPointer(uint64_t p) override;
  uint32_t read(uint8_t* destination, uint32_t count) override;

  // For tests: where the reads stand.
  uint64_t position();
  MovieWindow window(int k);
  int current();

 private:
  CMemStream(File file, uint64_t dataOffset, uint64_t length);
  bool fill(int k, uint64_t from);
  bool moveTo(uint64_t p);

  std::mutex lock_;
  std::array<std::vector<uint8_t>, 2> buffers_;
  uint64_t length_ = 0;
  uint64_t position_ = 0;
  std::array<MovieWindow, 2> windows_;
  File file_;
  uint64_t dataOffset_ = 0;
  int current_ = 0;
};

}  // namespace pendrelo
