// Writing archives: what the tool's pack and asm commands and the scenario writer share. The
// layout is the one archive.h reads; a packed entry's header is the one packed_entry.h reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pendrelo {

// A packed entry: flags (u16), the decoded length (u32), then the payload as it is.
std::vector<uint8_t> packedEntry(uint16_t flags, size_t dataLength,
                                 const std::vector<uint8_t>& payload);
// A stored entry of `data` (flags 0).
std::vector<uint8_t> storedEntry(const std::vector<uint8_t>& data);
// The archive: entry count, entry sizes, then the entries back to back. An empty entry is an
// empty slot.
std::vector<uint8_t> buildArchive(const std::vector<std::vector<uint8_t>>& entries);

}  // namespace pendrelo
