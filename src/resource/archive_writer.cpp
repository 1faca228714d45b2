/*
 * Builds the byte images the archive readers take apart: packed entries with their flags and
 * decoded-length header, and whole archives whose size table comes from the entries' own lengths.
 */
#include "resource/archive_writer.h"

#include <algorithm>

#include "base/le.h"
#include "resource/packed_entry.h"

namespace pendrelo {

std::vector<uint8_t> packedEntry(uint16_t flags, size_t dataLength,
                                 const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> entry(kPackedHeaderSize + payload.size());
  storeLe16(entry.data(), flags);
  // The decoded length is stored as given, which for a compressed payload differs from
  // payload.size(); storedEntry passes equal values.
  storeLe32(entry.data() + 2, static_cast<uint32_t>(dataLength));
  std::copy(payload.begin(), payload.end(), entry.begin() + kPackedHeaderSize);
  return entry;
}

std::vector<uint8_t> storedEntry(const std::vector<uint8_t>& data) {
  return packedEntry(0, data.size(), data);
}

std::vector<uint8_t> buildArchive(const std::vector<std::vector<uint8_t>>& entries) {
  std::vector<uint8_t> out(4 + 4 * entries.size());
  storeLe32(out.data(), static_cast<uint32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i)
    storeLe32(out.data() + 4 + 4 * i, static_cast<uint32_t>(entries[i].size()));
  // Entries follow in table order, so entry i starts after the sizes of entries 0 … i-1, as
  // findEntry computes.
  for (const auto& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
  return out;
}

}  // namespace pendrelo
