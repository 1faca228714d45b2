// A buffer of zero bytes whose memory the kernel hands out only as it is first touched. A large
// calloc is fresh anonymous memory, already zero, so nothing is written at allocation: buffers
// that may never be used (the sound rings of slots that never play) cost neither start-up time
// nor resident memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace pendrelo::host {

class ZeroedBytes {
 public:
  explicit ZeroedBytes(size_t size)
      : bytes_(static_cast<uint8_t*>(std::calloc(size, 1))), size_(bytes_ ? size : 0) {}
  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  // 0 when the allocation failed.
  size_t size() const { return size_; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> bytes_;
  size_t size_;
};

}  // namespace pendrelo::host
