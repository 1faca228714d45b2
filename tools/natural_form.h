// An archive entry in its natural form — a file other programs open (.png, .ogg with its loop
// point as the comment LOOPSTART, .mpg, .scn scenario source, .bin) — plus what the natural
// form loses and the entry needs to be rebuilt byte for byte (the ExportedEntry record, kept in
// the export's manifest).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archive_roles.h"

namespace pendrelo::tool {

enum class NaturalKind { Empty, Picture, Sound, Movie, Block, Data, Raw };

struct ExportedEntry {
  uint32_t index = 0;
  NaturalKind kind = NaturalKind::Empty;
  std::string file;             // the natural form's file name in the export folder
  uint16_t flags = 0;           // picture, block, data: the packed header's flags …
  uint32_t dataLength = 0;      // … and its decoded length
  std::string lzss;             // block, data with LZSS: the parse that reproduces the payload
  std::vector<uint8_t> prefix;  // movie: the 6 bytes before the stream
  uint32_t loopStart = 0;       // sound: the loop point
  bool loopComment = false;     // sound: export added the LOOPSTART comment
  // When the natural form does not give the entry back exactly (another LZSS encoder, a
  // stored entry with bytes beyond its length, Ogg pages laid out otherwise), the entry itself
  // is kept beside it and used as long as the natural file is unchanged (same CRC-32).
  std::string original;
  uint32_t naturalCrc = 0;
};

const char* kindName(NaturalKind kind);
bool kindFromName(const std::string& name, NaturalKind& kind);
const char* kindExtension(NaturalKind kind);

// The natural form of entry `index` (empty entry: Empty, no bytes). Never fails: an entry that
// is no known kind is Raw, its bytes as they are.
void naturalForm(ArchiveRole role, uint32_t index, std::span<const uint8_t> entry,
                 ExportedEntry& meta, std::vector<uint8_t>& natural);
// The entry built from a natural form and its record; false with a reason.
bool rebuildEntry(const ExportedEntry& meta, std::span<const uint8_t> natural,
                  std::vector<uint8_t>& entry, std::string& why);

uint32_t crc32Of(std::span<const uint8_t> bytes);

}  // namespace pendrelo::tool
