// A packed entry: flags (2 bytes), the decoded length (4 bytes), then the payload, stored, LZSS
// or a PNG stream. These checks run before the output is allocated, so a hostile header can
// never make the engine allocate more than its payload can fill.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pendrelo {

constexpr size_t kPackedHeaderSize = 6;
constexpr uint16_t kPackedLzss = 0x0001;
constexpr uint16_t kPackedRefusedByDataLoader = 0x001E;  // bits 1 … 4
constexpr uint16_t kPackedPicture = 0x0018;              // bits 3, 4: a PNG payload
// Nothing the engine loads as data comes near this; an LZSS header above it is broken.
constexpr uint32_t kMaxUnpackedLength = 64u << 20;

struct PackedHeader {
  uint16_t flags = 0;
  uint32_t dataLength = 0;
};

enum class EntryFault {
  None,
  ShortHeader,          // the entry is smaller than its header
  RefusedFlags,         // an encoding the data loader does not take
  NotPicture,           // the picture loader's entry has neither picture bit
  StoredBeyondPayload,  // a stored entry claims more bytes than it holds
  LzssBeyondPayload,    // more than the LZSS payload can possibly produce
  TooLarge,             // above kMaxUnpackedLength
  LzssInputEnds,        // the LZSS payload ran out before dataLength bytes
};

// Why a packed entry was refused, for the tool's messages.
const char* describeEntryFault(EntryFault fault);

// Reads the header of a data entry and checks it against its payload.
EntryFault checkDataEntry(const uint8_t* entry, size_t entrySize, PackedHeader& header);
// Decodes a checked data entry into `out`, which holds header.dataLength bytes.
EntryFault decodeDataEntry(const uint8_t* entry, size_t entrySize, const PackedHeader& header,
                           uint8_t* out);
// A picture entry must carry bit 3 or 4; its payload is handed on as it is stored.
EntryFault checkPictureEntry(const uint8_t* entry, size_t entrySize);

}  // namespace pendrelo
