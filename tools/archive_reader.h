// An archive opened for the whole-archive tools (verify, export): the size table read once, each
// entry's place computed from it, and every inconsistency of the table named instead of
// stopping at the first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "resource/file.h"

namespace pendrelo::tool {

class ArchiveReader {
 public:
  // False with the reason when the file cannot be opened or its size table cannot be read.
  bool open(const std::string& path, std::string& why);

  uint32_t count() const { return static_cast<uint32_t>(sizes_.size()); }
  uint32_t size(uint32_t index) const { return sizes_[index]; }
  uint64_t offset(uint32_t index) const { return offsets_[index]; }
  // The entry lies wholly inside the file (an empty slot always does).
  bool inside(uint32_t index) const { return offsets_[index] + sizes_[index] <= fileSize_; }
  // Bytes after the last entry (0 when the entries reach past the end).
  uint64_t trailingBytes() const;
  uint64_t fileSize() const { return fileSize_; }
  uint64_t entriesEnd() const {
    return offsets_.empty() ? tableEnd_ : offsets_.back() + sizes_.back();
  }
  const std::string& path() const { return path_; }

  // Reads at most `limit` bytes of an entry from its start; false when the read fails.
  bool read(uint32_t index, std::vector<uint8_t>& out, uint64_t limit = UINT64_MAX);
  // Reads `length` bytes at a file offset (the trailing bytes).
  bool readAt(uint64_t offset, uint64_t length, std::vector<uint8_t>& out);

 private:
  File file_;
  std::string path_;
  std::vector<uint32_t> sizes_;
  std::vector<uint64_t> offsets_;
  uint64_t fileSize_ = 0;
  uint64_t tableEnd_ = 0;
};

}  // namespace pendrelo::tool
