// The scenario disassembler: a block's bytes to source that the assembler turns back into the
// same bytes (docs/scenario-language.md).
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace pendrelo {

// Source of one decoded block; blockNumber >= 0 adds a "block N" line. False with a reason
// when the block's header does not describe its bytes.
bool disassembleBlock(std::span<const uint8_t> block, int blockNumber, std::string& source,
                      std::string& error);

}  // namespace pendrelo
