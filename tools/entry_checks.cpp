#include "entry_checks.h"

#include <algorithm>

#include "base/le.h"
#include "graphics/graphics_state.h"
#include "graphics/png_decode.h"
#include "graphics/pool.h"
#include "resource/packed_entry.h"
#include "sound/vorbis_stream.h"
#include "vm/disassembler.h"

namespace pendrelo::tool {

namespace {

constexpr size_t kMovieSkippedPrefix = 6;
constexpr uint8_t kPackStartCode[4] = {0x00, 0x00, 0x01, 0xBA};
constexpr size_t kAnimHeader = 6;
constexpr size_t kAnimFrameRecord = 8;
constexpr size_t kAnimMaxFrames = 64;
constexpr int kAnimMaxParts = 8;
constexpr int kAnimBufferWidth = 800;
constexpr int kAnimBufferHeight = 4800;
constexpr uint8_t kAnimControlFlag = 0x10;
constexpr uint32_t kSoundChunkBytes = 1 << 16;

std::string at(size_t offset) {
  return " at byte " + std::to_string(offset);
}

}  // namespace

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
  if (!disassembleBlock(block, -1, source, error) || !listBlockCommands(block, commands, error))
    return EntryCheck::bad("block: " + error);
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
    default:
      return EntryCheck::bad("sound: not an Ogg Vorbis stream");
  }
  std::vector<uint8_t> pcm(kSoundChunkBytes);
  for (int64_t left = stream.totalFrames() * 4; left > 0; left -= kSoundChunkBytes) {
    uint32_t n = static_cast<uint32_t>(std::min<int64_t>(left, kSoundChunkBytes));
    if (!stream.decode(pcm.data(), n)) return EntryCheck::bad("sound: the stream is damaged");
  }
  return {};
}

EntryCheck checkMoviePrefix(std::span<const uint8_t> head, uint32_t entrySize) {
  if (entrySize <= kMovieSkippedPrefix) return EntryCheck::bad("movie: no data after its prefix");
  if (head.size() < kMovieSkippedPrefix + 5 ||
      !std::equal(kPackStartCode, kPackStartCode + 4, head.begin() + kMovieSkippedPrefix))
    return EntryCheck::bad("movie: no MPEG system stream after the 6-byte prefix");
  // An MPEG-1 pack header carries 0010 in the top bits of its next byte (MPEG-2: 01).
  if ((head[kMovieSkippedPrefix + 4] & 0xF0) != 0x20)
    return EntryCheck::bad("movie: an MPEG system stream, but not MPEG-1");
  return {};
}

EntryCheck checkAnimation(std::span<const uint8_t> data) {
  if (data.size() < kAnimHeader) return EntryCheck::bad("animation: shorter than its header");
  const size_t stored = data[4];
  const int parts = data[5];
  if (parts < 1 || parts > kAnimMaxParts)
    return EntryCheck::bad("animation: " + std::to_string(parts) + " parts (1 to 8 are played)");
  size_t pos = kAnimHeader + stored * kAnimFrameRecord;
  if (pos > data.size()) return EntryCheck::bad("animation: its frame records are cut short");
  for (size_t f = 0; f < std::min(stored, kAnimMaxFrames); ++f) {
    const uint8_t* rec = data.data() + kAnimHeader + f * kAnimFrameRecord;
    if ((rec[7] & kAnimControlFlag) == 0 && rec[0] >= parts)
      return EntryCheck::bad("animation: frame " + std::to_string(f) + " shows part " +
                             std::to_string(rec[0]) + " of " + std::to_string(parts));
  }
  int x = 0, y = 0, bottom = 0;
  for (int k = 0; k < parts; ++k) {
    if (data.size() - pos < 4)
      return EntryCheck::bad("animation: part " + std::to_string(k) + " is missing" + at(pos));
    int w = loadLe16(data.data() + pos), h = loadLe16(data.data() + pos + 2);
    uint64_t bytes = uint64_t(w) * uint64_t(h) * 3;
    if (data.size() - pos - 4 < bytes)
      return EntryCheck::bad("animation: part " + std::to_string(k) + " is cut short" + at(pos));
    if (x + w > kAnimBufferWidth)
      return EntryCheck::bad("animation: part " + std::to_string(k) + " is wider than 800");
    bottom = std::max(bottom, y + h);
    if (x + 2 * w > kAnimBufferWidth) {
      x = 0;
      y += h;
    } else {
      x += w;
    }
    pos += 4 + static_cast<size_t>(bytes);
  }
  if (bottom > kAnimBufferHeight)
    return EntryCheck::bad("animation: its parts need " + std::to_string(bottom) +
                           " rows of the animation buffer's 4800");
  return {};
}

std::unique_ptr<GraphicsState> makePictureScratch() {
  return std::make_unique<GraphicsState>();
}

void releasePictureScratch(GraphicsState& g) {
  freePool(g);
}

}  // namespace pendrelo::tool
