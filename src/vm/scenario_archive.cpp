#include "vm/scenario_archive.h"

#include "base/le.h"

namespace pendrelo {

namespace {

constexpr size_t kPackedHeaderSize = 6;  // flags u16, dataLength u32

std::vector<uint8_t> storedEntry(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> entry(kPackedHeaderSize);
  storeLe16(entry.data(), 0);
  storeLe32(entry.data() + 2, static_cast<uint32_t>(data.size()));
  entry.insert(entry.end(), data.begin(), data.end());
  return entry;
}

}  // namespace

std::vector<uint8_t> buildScenarioArchive(const std::map<int, std::vector<uint8_t>>& blocks) {
  size_t count = blocks.empty() ? 0 : static_cast<size_t>(blocks.rbegin()->first) + 1;
  std::vector<std::vector<uint8_t>> entries(count);
  for (const auto& [number, block] : blocks)
    entries[static_cast<size_t>(number)] = storedEntry(block);
  std::vector<uint8_t> out(4 + 4 * count);
  storeLe32(out.data(), static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) {
    storeLe32(out.data() + 4 + 4 * i, static_cast<uint32_t>(entries[i].size()));
    out.insert(out.end(), entries[i].begin(), entries[i].end());
  }
  return out;
}

}  // namespace pendrelo
