// The archive container: an entry count, a table of entry sizes, then the entries back to back.
// No names and no offsets: an entry's position is the sum of the sizes before it, taken in 64
// bits so a hostile table cannot wrap it around. These readers report nothing; the engine's
// file layer (file_layer.h) and the tool turn their answers into reports or messages.
#pragma once
#include <cstdint>
#include <vector>

#include "resource/file.h"

namespace pendrelo {

enum class EntryLookup { Found, Missing, TableUnreadable };

struct EntryLocation {
  EntryLookup lookup = EntryLookup::Missing;
  uint32_t size = 0;
};

// With `f` at the archive's first byte: finds entry `index` and leaves `f` at its first byte.
// Missing: index beyond the count, an empty slot, or an entry not wholly inside the file.
EntryLocation findEntry(File& f, uint32_t index);
// The whole size table; false when the file is too short to hold it.
bool readSizeTable(File& f, std::vector<uint32_t>& sizes);

}  // namespace pendrelo
