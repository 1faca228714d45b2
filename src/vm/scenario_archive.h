// Writing a scenario archive (sall.snl): every block as a stored packed entry.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

namespace pendrelo {

// The archive bytes: entry count, entry sizes, then each entry as flags 0 (stored), its data
// length and the block. Block numbers without a block become empty slots.
std::vector<uint8_t> buildScenarioArchive(const std::map<int, std::vector<uint8_t>>& blocks);

}  // namespace pendrelo
