/*
 * Validates and decodes packed entries: checkDataEntry reads the header and checks its length
 * against the payload, and only an entry it passes goes on to decodeDataEntry, which copies or
 * LZSS-decodes into a caller buffer of dataLength bytes.
 */
#include "resource/packed_entry.h"

#include <cstring>

#include "base/le.h"
#include "resource/lzss.h"

namespace pendrelo {

const char* describeEntryFault(EntryFault fault) {
  switch (fault) {
    case EntryFault::None:
      return "no fault";
    case EntryFault::ShortHeader:
      return "entry is shorter than its 6-byte header";
    case EntryFault::RefusedFlags:
      return "entry uses an encoding the data loader refuses";
    case EntryFault::NotPicture:
      return "entry is not a picture entry";
    case EntryFault::StoredBeyondPayload:
      return "stored entry's data length exceeds its payload";
    case EntryFault::LzssBeyondPayload:
      return "LZSS entry's data length exceeds what its payload can produce";
    case EntryFault::TooLarge:
      return "entry's data length exceeds the engine's limit";
    case EntryFault::LzssInputEnds:
      return "LZSS input ends before the data length is reached";
  }
  // Reached only for a value outside the enumeration.
  return "unknown fault";
}

EntryFault checkDataEntry(const uint8_t* entry, size_t entrySize, PackedHeader& header) {
  if (entrySize < kPackedHeaderSize) return EntryFault::ShortHeader;
  header.flags = loadLe16(entry);
  header.dataLength = loadLe32(entry + 2);
  size_t payload = entrySize - kPackedHeaderSize;
  // The refused bits include both picture bits, so an entry with either picture bit fails here.
  if (header.flags & kPackedRefusedByDataLoader) return EntryFault::RefusedFlags;
  if (!(header.flags & kPackedLzss)) {
    return header.dataLength > payload ? EntryFault::StoredBeyondPayload : EntryFault::None;
  }
  // The fixed limit is tested before the payload bound, so an oversized header reports TooLarge
  // even when its payload is short.
  if (header.dataLength > kMaxUnpackedLength) return EntryFault::TooLarge;
  if (header.dataLength > lzssMaxOutput(payload)) return EntryFault::LzssBeyondPayload;
  return EntryFault::None;
}

EntryFault decodeDataEntry(const uint8_t* entry, size_t entrySize, const PackedHeader& header,
                           uint8_t* out) {
  const uint8_t* payload = entry + kPackedHeaderSize;
  size_t payloadSize = entrySize - kPackedHeaderSize;
  if (!(header.flags & kPackedLzss)) {
    // Stored data is taken as it is; checkDataEntry already bounded the length by the payload.
    if (header.dataLength > 0) std::memcpy(out, payload, header.dataLength);
    return EntryFault::None;
  }
  // The check bounds dataLength by what the payload could produce, but the payload can still end
  // early, which lzssDecode reports as false.
  return lzssDecode(payload, payloadSize, out, header.dataLength) ? EntryFault::None
                                                                  : EntryFault::LzssInputEnds;
}

EntryFault checkPictureEntry(const uint8_t* entry, size_t entrySize) {
  if (entrySize < kPackedHeaderSize) return EntryFault::ShortHeader;
  return (loadLe16(entry) & kPackedPicture) ? EntryFault::None : EntryFault::NotPicture;
}

}  // namespace pendrelo
