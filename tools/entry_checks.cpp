/*
 * Checks archive entries the way the engine would load them and reports each result as an
 * EntryCheck, either ok or bad with a reason. decodeData unpacks a packed data entry, and both
 * checkBlock and the animation path build on it. Pictures are decoded into a GraphicsState
 * supplied by the caller, and releasePictureScratch frees that state's pool. Sounds are streamed
 * from an open File and decoded to the end. Movies are judged by their prefix alone. Callers
 * choose the check from the archive's role.
 */
#include "entry_checks.h"

#include <algorithm>

#include "anim/anim_file.h"
#include "base/le.h"
#include "graphics/graphics_state.h"
#include "graphics/png_decode.h"
#include "graphics/pool.h"
#include "movie/movie_entry.h"
#include "resource/packed_entry.h"
#include "sound/vorbis_stream.h"
#include "vm/disassembler.h"

namespace pendrelo::tool {

namespace {

// The number of PCM bytes per decode call. At 4 bytes per stereo 16-bit frame this is 16384
// frames.
constexpr uint32_t kSoundChunkBytes = 1 << 16;

}  // namespace

// Checks the packed header first, then sizes out to the declared unpacked length and decodes into
// it. If the header check fails, out is left as it was. If decoding fails, out already has the new
// size. Treat out as valid only when the result is ok.
EntryCheck decodeData(std::span<const uint8_t> entry, std::vector<uint8_t>& out) {
  PackedHeader header;
  EntryFault fault = checkDataEntry(entry.data(), entry.size(), header);
  if (fault == EntryFault::None) {
    out.assign(header.dataLength, 0);
    fault = decodeDataEntry(entry.data(), entry.size(), header, out.data());
  }
  if (fault != EntryFault::None) return EntryCheck::bad(describeEntryFault(fault));
  return {};
}

EntryCheck checkBlock(std::span<const uint8_t> entry, std::vector<int>& opcodes) {
  std::vector<uint8_t> block;
  EntryCheck decoded = decodeData(entry, block);
  if (!decoded.ok) return decoded;
  std::string source, error;
  BlockCommands commands;
  // The disassembled source is thrown away because disassembly only has to succeed.
  // listBlockCommands then yields the opcodes and the count of bytes that decode as no
  // instruction.
  if (!disassembleBlock(block, -1, source, error) || !listBlockCommands(block, commands, error))
    return EntryCheck::bad("block: " + error);
  // The opcodes are handed back before the undecoded-bytes check, so a block that fails there
  // still has its opcode uses counted.
  opcodes = std::move(commands.opcodes);
  if (commands.undecodedBytes > 0)
    return EntryCheck::bad("block: " + std::to_string(commands.undecodedBytes) +
                           " bytes of its bytecode are no instruction");
  return {};
}

EntryCheck checkPicture(std::span<const uint8_t> entry, GraphicsState& g) {
  EntryFault fault = checkPictureEntry(entry.data(), entry.size());
  if (fault != EntryFault::None) return EntryCheck::bad(describeEntryFault(fault));
  Surface picture;
  // The PNG payload starts after the packed header. The surface is released at once because only
  // the status matters.
  PngStatus status =
      decodePng(g, entry.data() + kPackedHeaderSize, entry.size() - kPackedHeaderSize, picture);
  releaseSurface(g, picture);
  switch (status) {
    case PngStatus::Ok:
      return {};
    case PngStatus::TooLarge:
      return EntryCheck::bad("picture: larger than " + std::to_string(kMaxPictureDimension) +
                             " pixels a side");
    case PngStatus::BadStream:
      return EntryCheck::bad("picture: not a PNG stream, corrupt or cut short");
    default:
      return EntryCheck::bad("picture: no memory to decode it");
  }
}

EntryCheck checkSound(File file, uint64_t offset, uint32_t size) {
  uint8_t loop[4];
  // Seeks to the entry first, since the File may be positioned anywhere. The first 4 bytes are the
  // little-endian loop point, and the Vorbis data starts at offset + 4.
  if (size < 4 || file.seek(static_cast<int64_t>(offset), 0) < 0 || file.read(loop, 4).got != 4)
    return EntryCheck::bad("sound: shorter than its loop point");
  StreamSource source;
  source.file = std::move(file);
  source.loopStart = loadLe32(loop);
  source.dataOffset = offset + 4;
  source.dataSize = size - 4;
  VorbisStream stream;
  switch (stream.open(std::move(source))) {
    case StreamOpen::Ok:
      break;
    case StreamOpen::WrongRate:
      return EntryCheck::bad("sound: not 44100 Hz mono or stereo");
    case StreamOpen::NoLength:
      return EntryCheck::bad("sound: the stream's length cannot be read");
    // Every other open result, including a damaged stream, is reported as not Ogg Vorbis.
    default:
      return EntryCheck::bad("sound: not an Ogg Vorbis stream");
  }
  std::vector<uint8_t> pcm(kSoundChunkBytes);
  // Decodes the whole stream in 64 KiB chunks at 4 bytes a frame. For example, 20000 frames is
  // 80000 bytes: one chunk of 65536 and one of 14464. The first chunk that fails ends the check.
  for (int64_t left = stream.totalFrames() * 4; left > 0; left -= kSoundChunkBytes) {
    uint32_t n = static_cast<uint32_t>(std::min<int64_t>(left, kSoundChunkBytes));
    if (!stream.decode(pcm.data(), n)) return EntryCheck::bad("sound: the stream is damaged");
  }
  return {};
}

EntryCheck checkMoviePrefix(std::span<const uint8_t> head, uint32_t entrySize) {
  const MovieEntryFault fault = movieEntryFault(head, entrySize);
  if (fault != MovieEntryFault::None)
    return EntryCheck::bad(std::string("movie: ") + describeMovieEntryFault(fault));
  return {};
}

// Read as the engine's loader reads it, then the parts placed as channel 0 would place them.
EntryCheck checkAnimation(std::span<const uint8_t> data) {
  AnimFile file;
  const std::string why = parseAnimFile(data, file);
  if (!why.empty()) return EntryCheck::bad("animation: " + why);
  const int parts = static_cast<int>(file.parts.size());
  for (size_t f = 0; f < file.frames.size(); ++f) {
    const AnimFrame& frame = file.frames[f];
    // The engine draws no part for such a frame: the entry plays, but not as it was made.
    if (!frame.isControl() && frame.part >= parts)
      return EntryCheck::bad("animation: frame " + std::to_string(f) + " shows part " +
                             std::to_string(frame.part) + " of " + std::to_string(parts));
  }
  // An empty placement means the parts need more rows than the animation buffer has.
  if (placeAnimParts(file, 0).empty())
    return EntryCheck::bad("animation: its parts need more rows than the animation buffer's " +
                           std::to_string(kAnmBufHeight));
  return {};
}

std::unique_ptr<GraphicsState> makePictureScratch() {
  return std::make_unique<GraphicsState>();
}

// Frees only the pool. The GraphicsState itself is owned by the unique_ptr from
// makePictureScratch.
void releasePictureScratch(GraphicsState& g) {
  freePool(g);
}

}  // namespace pendrelo::tool
