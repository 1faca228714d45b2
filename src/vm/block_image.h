// A scenario block as its parts: the two header fields the engine does not read, the label
// table, the bytecode and the string area. The assembler builds one, the disassembler reads one.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pendrelo {

constexpr size_t kBlockImageHeaderSize = 12;

struct LabelPair {
  uint16_t id = 0;
  uint16_t offset = 0;
};

struct BlockImage {
  uint32_t header0 = 0;  // bytes 0 … 3
  uint32_t header8 = 0;  // bytes 8 … 11
  std::vector<LabelPair> labels;
  std::vector<uint8_t> code;
  std::vector<uint8_t> strings;
};

// The block's bytes; false (with a reason) when a part exceeds its 16-bit size field.
bool encodeBlock(const BlockImage& image, std::vector<uint8_t>& out, std::string& error);
// Splits a decoded block into its parts; false (with a reason) when the sizes do not fit.
bool decodeBlock(std::span<const uint8_t> bytes, BlockImage& out, std::string& error);

}  // namespace pendrelo
