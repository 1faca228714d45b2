// The scenario assembler: source text of one block (docs/scenario-language.md) to its bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pendrelo {

struct AssembledBlock {
  std::vector<uint8_t> bytes;  // the decoded block: header, label table, bytecode, strings
  int blockNumber = -1;        // from a "block N" line, -1 when the source has none
};

// Assembles one block; false with "LINE: reason" in error.
bool assembleBlock(std::string_view source, AssembledBlock& out, std::string& error);

}  // namespace pendrelo
