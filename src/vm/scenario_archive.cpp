/*
 * Packs numbered scenario blocks into one archive, storing each block at the slot matching its
 * number.
 */
#include "vm/scenario_archive.h"

#include "resource/archive_writer.h"

namespace pendrelo {

std::vector<uint8_t> buildScenarioArchive(const std::map<int, std::vector<uint8_t>>& blocks) {
  // Slots run from 0 to the highest block number, so blocks {0, 5} give six slots, with slots 1 to
  // 4 left empty.
  size_t count = blocks.empty() ? 0 : static_cast<size_t>(blocks.rbegin()->first) + 1;
  std::vector<std::vector<uint8_t>> entries(count);
  for (const auto& [number, block] : blocks)
    entries[static_cast<size_t>(number)] = storedEntry(block);
  return buildArchive(entries);
}

}  // namespace pendrelo
