/*
 * Locates entries by walking the size table from wherever `f` stands, which must be the archive's
 * count field. findEntry reads the sizes up to the wanted index in chunks, sums those before it
 * and seeks to the entry. readSizeTable reads every size. All values are little-endian 32-bit.
 */
#include "resource/archive.h"

#include <algorithm>
#include <array>

#include "base/le.h"

namespace pendrelo {

namespace {

// 1024 sizes make a 4 KiB chunk per read call, so a long table is never held whole.
constexpr uint32_t kSizesPerRead = 1024;

bool readCount(File& f, uint32_t& count) {
  std::array<uint8_t, 4> head{};
  ReadResult r = f.read(head.data(), head.size());
  if (r.failed || r.got < head.size()) return false;
  count = loadLe32(head.data());
  return true;
}

// Reads the sizes of entries 0 … index; sums those before `index` into `before`.
bool readSizesUpTo(File& f, uint32_t index, uint64_t& before, uint32_t& size) {
  std::array<uint8_t, kSizesPerRead * 4> chunk{};
  uint64_t remaining = uint64_t{index} + 1;
  before = 0;
  while (remaining > 0) {
    uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(remaining, kSizesPerRead));
    ReadResult r = f.read(chunk.data(), take * 4u);
    if (r.failed || r.got < take * 4u) return false;
    for (uint32_t k = 0; k < take; ++k) {
      uint32_t s = loadLe32(chunk.data() + 4 * k);
      // remaining - k == 1 only for the last size read overall, which is entry `index`. Example:
      // index 2 reads three sizes and adds the first two to `before`.
      if (remaining - k == 1) {
        size = s;
      } else {
        before += s;
      }
    }
    remaining -= take;
  }
  return true;
}

}  // namespace

EntryLocation findEntry(File& f, uint32_t index) {
  // seek(0, 1) reports the current position, so the archive may begin anywhere in the file.
  int64_t start = f.seek(0, 1);
  uint32_t count = 0;
  if (start < 0 || !readCount(f, count)) return {EntryLookup::TableUnreadable, 0};
  if (index >= count) return {};
  uint64_t before = 0;
  uint32_t size = 0;
  if (!readSizesUpTo(f, index, before, size)) return {EntryLookup::TableUnreadable, 0};
  // Example: archive at 0 with sizes 10, 0, 5: the table ends at 4 + 12 = 16, and entry 2 starts
  // at 16 + 10 = 26.
  uint64_t tableEnd = static_cast<uint64_t>(start) + 4 + 4 * uint64_t{count};
  uint64_t entryStart = tableEnd + before;
  int64_t fileSize = f.size();
  // A zero size is an empty slot. An entry running past the file's end counts as missing rather
  // than being read short.
  if (size == 0 || fileSize < 0 || entryStart + size > static_cast<uint64_t>(fileSize)) return {};
  if (f.seek(static_cast<int64_t>(entryStart), 0) < 0) return {};
  return {EntryLookup::Found, size};
}

bool readSizeTable(File& f, std::vector<uint32_t>& sizes) {
  uint32_t count = 0;
  int64_t fileSize = f.size();
  if (!readCount(f, count) || fileSize < 0) return false;
  // Checked before reserving, so a hostile count cannot make the reader allocate gigabytes.
  if (4 + 4 * uint64_t{count} > static_cast<uint64_t>(fileSize)) return false;
  sizes.assign(count, 0);
  std::array<uint8_t, kSizesPerRead * 4> chunk{};
  for (uint32_t done = 0; done < count;) {
    uint32_t take = std::min(count - done, kSizesPerRead);
    ReadResult r = f.read(chunk.data(), take * 4u);
    if (r.failed || r.got < take * 4u) return false;
    for (uint32_t k = 0; k < take; ++k) sizes[done + k] = loadLe32(chunk.data() + 4 * k);
    done += take;
  }
  return true;
}

}  // namespace pendrelo
