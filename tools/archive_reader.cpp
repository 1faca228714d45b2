/*
 * Opens an archive and lays out its entries from the size table. Entries are packed back to back
 * after the table, so each offset is the running sum of the sizes before it. inside, trailingBytes
 * and entriesEnd compare those offsets with the real file size, and read and readAt seek and read
 * exact lengths.
 */
#include "archive_reader.h"

#include <algorithm>

#include "resource/archive.h"

namespace pendrelo::tool {

bool ArchiveReader::open(const std::string& path, std::string& why) {
  path_ = path;
  file_ = File::open(path, false);
  if (!file_.valid()) {
    why = "cannot be opened";
    return false;
  }
  int64_t size = file_.size();
  if (size < 0 || !readSizeTable(file_, sizes_)) {
    why = "its size table cannot be read (the file is shorter than the table)";
    return false;
  }
  fileSize_ = static_cast<uint64_t>(size);
  // The table takes 4 bytes plus 4 per entry, and the first entry starts right after it: with 3
  // entries, entry 0 is at offset 16.
  tableEnd_ = 4 + 4 * uint64_t{count()};
  offsets_.resize(sizes_.size());
  uint64_t at = tableEnd_;
  // Offsets are 64-bit, so summing many 32-bit sizes cannot wrap.
  for (size_t i = 0; i < sizes_.size(); ++i) {
    offsets_[i] = at;
    at += sizes_[i];
  }
  return true;
}

uint64_t ArchiveReader::trailingBytes() const {
  uint64_t end = entriesEnd();
  return end < fileSize_ ? fileSize_ - end : 0;
}

bool ArchiveReader::readAt(uint64_t offset, uint64_t length, std::vector<uint8_t>& out) {
  out.assign(length, 0);
  // An empty read succeeds without seeking; anything shorter than the requested length is a
  // failure.
  if (length == 0) return true;
  if (file_.seek(static_cast<int64_t>(offset), 0) < 0) return false;
  ReadResult r = file_.read(out.data(), out.size());
  return !r.failed && r.got == out.size();
}

bool ArchiveReader::read(uint32_t index, std::vector<uint8_t>& out, uint64_t limit) {
  if (!inside(index)) return false;
  // Entries that reach past the end of the file are refused, and limit shortens the read to the
  // entry's first bytes.
  return readAt(offsets_[index], std::min<uint64_t>(sizes_[index], limit), out);
}

}  // namespace pendrelo::tool
