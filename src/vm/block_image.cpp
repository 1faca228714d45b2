/*
 * Converts between a BlockImage and the byte layout of a block. The layout is a 12-byte header
 * whose bytes 4…7 hold the label table size and the bytecode size as 16-bit words, then the label
 * pairs, the bytecode, and the string area. The string area runs to the end of the block and has
 * no size field. encodeBlock and decodeBlock share this layout, so decoding an encoded image gives
 * back its parts.
 */
#include "vm/block_image.h"

#include "base/le.h"

namespace pendrelo {

bool encodeBlock(const BlockImage& image, std::vector<uint8_t>& out, std::string& error) {
  size_t labelBytes = image.labels.size() * 4;
  // 65535 / 4 rounds down to 16383 pairs of 4 bytes.
  if (labelBytes > 0xFFFF) {
    error = "too many labels (at most 16383)";
    return false;
  }
  if (image.code.size() > 0xFFFF) {
    error = "bytecode larger than 65535 bytes";
    return false;
  }
  // The header and label table are zero-filled, then written; the code and strings are appended
  // after them.
  out.assign(kBlockImageHeaderSize + labelBytes, 0);
  storeLe32(out.data(), image.header0);
  storeLe16(out.data() + 4, static_cast<uint16_t>(labelBytes));
  storeLe16(out.data() + 6, static_cast<uint16_t>(image.code.size()));
  storeLe32(out.data() + 8, image.header8);
  uint8_t* p = out.data() + kBlockImageHeaderSize;
  for (const LabelPair& l : image.labels) {
    storeLe16(p, l.id);
    storeLe16(p + 2, l.offset);
    p += 4;
  }
  out.insert(out.end(), image.code.begin(), image.code.end());
  out.insert(out.end(), image.strings.begin(), image.strings.end());
  return true;
}

bool decodeBlock(std::span<const uint8_t> bytes, BlockImage& out, std::string& error) {
  if (bytes.size() < kBlockImageHeaderSize) {
    error = "block shorter than its 12-byte header";
    return false;
  }
  size_t labelBytes = loadLe16(bytes.data() + 4);
  size_t codeSize = loadLe16(bytes.data() + 6);
  // The table must hold whole pairs of 4 bytes.
  if (labelBytes % 4 != 0) {
    error = "label table size is not a multiple of 4";
    return false;
  }
  if (kBlockImageHeaderSize + labelBytes + codeSize > bytes.size()) {
    error = "label table and bytecode reach past the end of the block";
    return false;
  }
  out = BlockImage{};
  out.header0 = loadLe32(bytes.data());
  out.header8 = loadLe32(bytes.data() + 8);
  const uint8_t* p = bytes.data() + kBlockImageHeaderSize;
  for (size_t i = 0; i < labelBytes / 4; ++i) {
    out.labels.push_back({loadLe16(p + 4 * i), loadLe16(p + 4 * i + 2)});
  }
  auto code = bytes.subspan(kBlockImageHeaderSize + labelBytes, codeSize);
  out.code.assign(code.begin(), code.end());
  // Everything after the bytecode is the string area, which may be empty.
  auto strings = bytes.subspan(kBlockImageHeaderSize + labelBytes + codeSize);
  out.strings.assign(strings.begin(), strings.end());
  return true;
}

}  // namespace pendrelo
