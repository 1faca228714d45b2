// The one archive writer of the tests, independent of the engine's and the tool's code: it lays
// the bytes out by hand so that reader faults cannot hide behind a matching writer fault.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace pendrelo::testing {

using Bytes = std::vector<uint8_t>;

// count, sizes, entries back to back; an empty Bytes is an empty slot.
Bytes archiveBytes(const std::vector<Bytes>& entries);
// A packed entry: flags, dataLength, payload.
Bytes packedEntry(uint16_t flags, uint32_t dataLength, const Bytes& payload);
inline Bytes storedEntry(const Bytes& data) {
  return packedEntry(0, static_cast<uint32_t>(data.size()), data);
}

Bytes bytesOf(const std::string& text);

}  // namespace pendrelo::testing
