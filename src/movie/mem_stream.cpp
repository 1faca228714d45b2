#include "movie/mem_stream.h"

#include <algorithm>
#include <cstring>

namespace pendrelo {

CMemStream::CMemStream(File file, uint64_t dataOffset, uint64_t length)
    : length_(length), file_(std::move(file)), dataOffset_(dataOffset) {
  // No window holds more than the movie: a short one needs no 4 MiB of zeroed buffers.
  for (auto& b : buffers_)
    b.resize(static_cast<size_t>(std::min<uint64_t>(kMovieWindowBytes, length)));
}

std::unique_ptr<CMemStream> CMemStream::create(File file, uint64_t dataOffset, uint64_t length) {
  std::unique_ptr<CMemStream> s(new CMemStream(std::move(file), dataOffset, length));
  if (!s->fill(0, 0)) return nullptr;
  if (s->windows_[0].end < length && !s->fill(1, s->windows_[0].end)) return nullptr;
  if (s->windows_[0].end >= length) s->windows_[1] = MovieWindow{length, length};
  return s;
}

// Window k := the data from `from` on, up to 2 MiB or the end. Movie byte p is file byte
// dataOffset + p. A failed read leaves the window empty.
bool CMemStream::fill(int k, uint64_t from) {
  MovieWindow& w = windows_[static_cast<size_t>(k)];
  w = MovieWindow{from, from};
  if (from >= length_) return true;
  const size_t want = static_cast<size_t>(std::min<uint64_t>(kMovieWindowBytes, length_ - from));
  if (file_.seek(static_cast<int64_t>(dataOffset_ + from), 0) < 0) return false;
  ReadResult r = file_.read(buffers_[static_cast<size_t>(k)].data(), want);
  if (r.failed || r.got != want) return false;
  w.end = from + want;
  return true;
}

// Makes the window that holds p current, refilling as reading forward needs.
bool CMemStream::moveTo(uint64_t p) {
  const int other = 1 - current_;
  if (windows_[static_cast<size_t>(current_)].holds(p)) return true;
  if (windows_[static_cast<size_t>(other)].holds(p)) {
    // The reader went on into the other window: the one left gets the data after it.
    const uint64_t next = windows_[static_cast<size_t>(other)].end;
    const int left = current_;
    current_ = other;
    fill(left, next);
    return true;
  }
  current_ = 0;
  if (!fill(0, p)) return false;
  if (!fill(1, windows_[0].end)) windows_[1] = MovieWindow{windows_[0].end, windows_[0].end};
  return true;
}

uint64_t CMemStream::size() {
  std::lock_guard<std::mutex> guard(lock_);
  return length_;
}

bool CMemStream::setPointer(uint64_t p) {
  std::lock_guard<std::mutex> guard(lock_);
  if (p > length_) return false;
  position_ = p;
  return true;
}

uint32_t CMemStream::read(uint8_t* destination, uint32_t count) {
  std::lock_guard<std::mutex> guard(lock_);
  uint64_t want = std::min<uint64_t>(count, length_ - std::min(position_, length_));
  uint32_t done = 0;
  while (want > 0) {
    if (!moveTo(position_)) break;
    const MovieWindow& w = windows_[static_cast<size_t>(current_)];
    const uint64_t piece = std::min(want, w.end - position_);
    std::memcpy(destination + done,
                buffers_[static_cast<size_t>(current_)].data() + (position_ - w.start),
                static_cast<size_t>(piece));
    done += static_cast<uint32_t>(piece);
    position_ += piece;
    want -= piece;
  }
  return done;
}

uint64_t CMemStream::position() {
  std::lock_guard<std::mutex> guard(lock_);
  return position_;
}

MovieWindow CMemStream::window(int k) {
  std::lock_guard<std::mutex> guard(lock_);
  return windows_[static_cast<size_t>(k & 1)];
}

int CMemStream::current() {
  std::lock_guard<std::mutex> guard(lock_);
  return current_;
}

}  // namespace pendrelo
