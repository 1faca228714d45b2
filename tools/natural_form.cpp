/*
 * Turns archive entries into files other programs open, and back again. naturalForm tries the
 * kinds in a fixed order (sound, movie, PNG picture, packed data, then raw) and records in the
 * ExportedEntry what the natural bytes alone lose. rebuildEntry reverses each case from that
 * record. For LZSS payloads it re-encodes with the parse found at export time. kindName and
 * kindExtension index arrays by enum value, so both arrays must follow the order of NaturalKind.
 */
#include "natural_form.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/le.h"
#include "movie/movie_entry.h"
#include "ogg_loop_comment.h"
#include "resource/archive_writer.h"
#include "resource/lzss.h"
#include "resource/lzss_encode.h"
#include "resource/packed_entry.h"
#include "vm/assembler.h"
#include "vm/disassembler.h"

namespace pendrelo::tool {

namespace {

// An entry is taken as a picture only when its payload right after the packed header starts with
// these bytes.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The size is checked before memcmp, so a span too short for the pattern gives false.
bool startsWith(std::span<const uint8_t> s, size_t at, const void* what, size_t n) {
  return s.size() >= at + n && std::memcmp(s.data() + at, what, n) == 0;
}

struct ParseName {
  const char* name;
  LzssParse parse;
};
// matchingParse keeps the first parse whose output matches, trying them in this order.
constexpr ParseName kParses[] = {
    {"optimal", LzssParse::Optimal}, {"lazy", LzssParse::Lazy}, {"greedy", LzssParse::Greedy}};

// A name not in kParses, including an empty one, falls back to the optimal parse.
std::vector<uint8_t> encode(std::span<const uint8_t> data, const std::string& parse) {
  LzssParse p = LzssParse::Optimal;
  for (const ParseName& n : kParses) {
    if (parse == n.name) p = n.parse;
  }
  return lzssEncode(data.data(), data.size(), {p});
}

// The parse of our encoder that gives the stored payload back, else "optimal" (the smallest).
std::string matchingParse(std::span<const uint8_t> data, std::span<const uint8_t> payload) {
  // Each try encodes the whole entry, so an entry can cost up to three full encodes. If none
  // matches the stored payload byte for byte, rebuilding from "optimal" will not give back the
  // stored bytes.
  for (const ParseName& n : kParses) {
    std::vector<uint8_t> made = lzssEncode(data.data(), data.size(), {n.parse});
    if (std::equal(made.begin(), made.end(), payload.begin(), payload.end())) return n.name;
  }
  return "optimal";
}

bool isSound(ArchiveRole role, std::span<const uint8_t> entry) {
  // A sound entry is a 4-byte loop point followed by an Ogg stream, so the capture pattern sits at
  // offset 4.
  bool oggAt4 = startsWith(entry, 4, "OggS", 4);
  return oggAt4 && (holdsSounds(role) || role == ArchiveRole::Unknown);
}

// Any MPEG system stream after the prefix is exported as the movie it is meant to be.
bool isMovie(ArchiveRole role, std::span<const uint8_t> entry) {
  const MovieEntryFault fault = movieEntryFault(entry, entry.size());
  return (role == ArchiveRole::Movies || role == ArchiveRole::Unknown) &&
         (fault == MovieEntryFault::None || fault == MovieEntryFault::NotMpeg1);
}

void soundForm(std::span<const uint8_t> entry, ExportedEntry& meta, std::vector<uint8_t>& out) {
  meta.kind = NaturalKind::Sound;
  // The loop point is read as a little-endian 32-bit value.
  meta.loopStart = loadLe32(entry.data());
  std::string why;
  meta.loopComment = addLoopComment(entry.subspan(4), meta.loopStart, out, why);
  // When the comment cannot be added, the stream goes out unchanged with loopComment false.
  // Rebuilding then removes nothing and keeps the recorded loopStart unless the file holds a
  // LOOPSTART comment.
  if (!meta.loopComment) out.assign(entry.begin() + 4, entry.end());
}

// A packed data entry: its decoded bytes (a scenario block as source), or false.
bool dataForm(ArchiveRole role, uint32_t index, std::span<const uint8_t> entry, ExportedEntry& meta,
              std::vector<uint8_t>& out) {
  PackedHeader header;
  // The header is validated before `dataLength` bytes are allocated for decoding.
  if (checkDataEntry(entry.data(), entry.size(), header) != EntryFault::None) return false;
  std::vector<uint8_t> data(header.dataLength);
  if (decodeDataEntry(entry.data(), entry.size(), header, data.data()) != EntryFault::None)
    return false;
  meta.flags = header.flags;
  meta.dataLength = header.dataLength;
  // Only LZSS entries record a parse. Stored entries leave `lzss` empty, so the manifest leaves it
  // out.
  if (header.flags & kPackedLzss) meta.lzss = matchingParse(data, entry.subspan(kPackedHeaderSize));
  std::string source, error;
  // Only scenario archives are disassembled. If disassembly fails, the decoded bytes are exported
  // as Data instead.
  if (role == ArchiveRole::Scenario &&
      disassembleBlock(data, static_cast<int>(index), source, error)) {
    meta.kind = NaturalKind::Block;
    out.assign(source.begin(), source.end());
  } else {
    meta.kind = NaturalKind::Data;
    out = std::move(data);
  }
  return true;
}

// A Block's source is assembled again. The flags come from the record, but the length comes from
// the rebuilt data, so an edited file that grew or shrank still gets a correct header.
bool rebuildData(const ExportedEntry& meta, std::span<const uint8_t> natural,
                 std::vector<uint8_t>& entry, std::string& why) {
  std::vector<uint8_t> data(natural.begin(), natural.end());
  if (meta.kind == NaturalKind::Block) {
    AssembledBlock block;
    std::string source(natural.begin(), natural.end());
    if (!assembleBlock(source, block, why)) return false;
    data = std::move(block.bytes);
  }
  // An edited file gets its own length; the flags stay as the entry had them.
  std::vector<uint8_t> payload = meta.flags & kPackedLzss ? encode(data, meta.lzss) : data;
  entry = packedEntry(meta.flags, data.size(), payload);
  return true;
}

}  // namespace

// The array is indexed by the enum's value.
const char* kindName(NaturalKind kind) {
  static const char* const names[] = {"empty", "picture", "sound", "movie", "block", "data", "raw"};
  return names[static_cast<int>(kind)];
}

bool kindFromName(const std::string& name, NaturalKind& kind) {
  // Raw is the last enumerator, so this loop covers every kind.
  for (int k = 0; k <= static_cast<int>(NaturalKind::Raw); ++k) {
    if (name == kindName(static_cast<NaturalKind>(k))) {
      kind = static_cast<NaturalKind>(k);
      return true;
    }
  }
  return false;
}

const char* kindExtension(NaturalKind kind) {
  static const char* const extensions[] = {"", ".png", ".ogg", ".mpg", ".scn", ".bin", ".bin"};
  return extensions[static_cast<int>(kind)];
}

void naturalForm(ArchiveRole role, uint32_t index, std::span<const uint8_t> entry,
                 ExportedEntry& meta, std::vector<uint8_t>& natural) {
  // Resetting clears any fields left over from a previous entry.
  meta = ExportedEntry{};
  meta.index = index;
  natural.clear();
  // An empty entry stays Empty, the default kind, with no natural bytes.
  if (entry.empty()) return;
  // The first matching kind wins, so an entry that looks like both a sound and a movie is exported
  // as a sound.
  if (isSound(role, entry)) return soundForm(entry, meta, natural);
  if (isMovie(role, entry)) {
    meta.kind = NaturalKind::Movie;
    meta.prefix.assign(entry.begin(), entry.begin() + kMovieEntryPrefixBytes);
    natural.assign(entry.begin() + kMovieEntryPrefixBytes, entry.end());
    return;
  }
  if (checkPictureEntry(entry.data(), entry.size()) == EntryFault::None &&
      startsWith(entry, kPackedHeaderSize, kPngSignature, sizeof kPngSignature)) {
    meta.kind = NaturalKind::Picture;
    // The packed header holds 16-bit flags followed by the 32-bit decoded length. Both are kept so
    // the picture's header can be written back unchanged.
    meta.flags = loadLe16(entry.data());
    meta.dataLength = loadLe32(entry.data() + 2);
    natural.assign(entry.begin() + kPackedHeaderSize, entry.end());
    return;
  }
  // Sound and movie archives never decode an unrecognised entry as packed data. It stays Raw.
  if (holdsSounds(role) || role == ArchiveRole::Movies ||
      !dataForm(role, index, entry, meta, natural)) {
    meta.kind = NaturalKind::Raw;
    natural.assign(entry.begin(), entry.end());
  }
}

bool rebuildEntry(const ExportedEntry& meta, std::span<const uint8_t> natural,
                  std::vector<uint8_t>& entry, std::string& why) {
  entry.clear();
  switch (meta.kind) {
    case NaturalKind::Empty:
      return true;
    case NaturalKind::Raw:
      entry.assign(natural.begin(), natural.end());
      return true;
    case NaturalKind::Movie:
      entry = meta.prefix;
      entry.insert(entry.end(), natural.begin(), natural.end());
      return true;
    // The picture header is written from the record, not computed from the PNG's size.
    case NaturalKind::Picture:
      entry.resize(kPackedHeaderSize);
      storeLe16(entry.data(), meta.flags);
      storeLe32(entry.data() + 2, meta.dataLength);
      entry.insert(entry.end(), natural.begin(), natural.end());
      return true;
    case NaturalKind::Sound: {
      std::optional<uint32_t> loop;
      std::vector<uint8_t> stream;
      // The comment is removed only when export added it. Otherwise the stream is only read. A
      // LOOPSTART value found in the file overrides the record: with LOOPSTART=44100, the loop
      // point is 44100 whatever meta.loopStart says.
      if (!takeLoopComment(natural, meta.loopComment, loop, stream, why)) {
        if (meta.loopComment) return false;
        stream.assign(natural.begin(), natural.end());  // kept as it was: no comment to read
      }
      entry.resize(4);
      storeLe32(entry.data(), loop.value_or(meta.loopStart));
      entry.insert(entry.end(), stream.begin(), stream.end());
      return true;
    }
    default:
      // Block and Data both take this path.
      return rebuildData(meta, natural, entry, why);
  }
}

// zlib's crc32 takes a uInt length, so the data is fed in chunks of at most 2^30 bytes. Empty
// input gives 0.
uint32_t crc32Of(std::span<const uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  for (size_t at = 0; at < bytes.size();) {
    uInt n = static_cast<uInt>(std::min<size_t>(bytes.size() - at, 1u << 30));
    crc = crc32(crc, bytes.data() + at, n);
    at += n;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace pendrelo::tool
