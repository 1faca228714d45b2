// One check per kind of entry, each decoding the entry the way the engine will: `verify` runs
// them over a whole installation. A check answers ok or the reason it is not.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "resource/file.h"

namespace pendrelo {
struct GraphicsState;
}

namespace pendrelo::tool {

struct EntryCheck {
  bool ok = true;
  std::string why;  // empty when ok
  static EntryCheck bad(std::string reason) { return {false, std::move(reason)}; }
};

// Decodes a packed data entry (stored or LZSS) into `out`.
EntryCheck decodeData(std::span<const uint8_t> entry, std::vector<uint8_t>& out);
// A scenario block: decoded, disassembled, its commands listed into `opcodes` (one per use).
EntryCheck checkBlock(std::span<const uint8_t> entry, std::vector<int>& opcodes);
// A picture entry: flags, then the PNG stream decoded into a scratch surface of `g`.
EntryCheck checkPicture(std::span<const uint8_t> entry, GraphicsState& g);
// A sound entry at [offset, offset + size) of an open archive file: the loop point, then the
// whole Ogg Vorbis stream decoded as the sound device would play it.
EntryCheck checkSound(File file, uint64_t offset, uint32_t size);
// A movie entry, from its first bytes: the 6-byte prefix, then the start of an MPEG-1 system
// stream. Only the container's first pack is looked at; the movie player decodes the rest.
EntryCheck checkMoviePrefix(std::span<const uint8_t> head, uint32_t entrySize);
// An animation file (decoded data): counts, frame records and parts as the loader reads them,
// and the parts' place in the 800 x 4800 animation buffer.
EntryCheck checkAnimation(std::span<const uint8_t> data);

// A scratch picture decoder state for checkPicture (the pool and its caches).
std::unique_ptr<GraphicsState> makePictureScratch();
void releasePictureScratch(GraphicsState& g);

}  // namespace pendrelo::tool
