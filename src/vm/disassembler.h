// The scenario disassembler: a block's bytes to source that the assembler turns back into the
// same bytes (docs/scenario-language.md).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pendrelo {

// Source of one decoded block; blockNumber >= 0 adds a "block N" line. False with a reason
// when the block's header does not describe its bytes.
bool disassembleBlock(std::span<const uint8_t> block, int blockNumber, std::string& source,
                      std::string& error);

// What a block's bytecode asks of the command table, for `pendrelo-tool verify`: the opcode of
// every command instruction in order, and how many bytes decode as no instruction at all.
struct BlockCommands {
  std::vector<int> opcodes;
  size_t undecodedBytes = 0;
};
// False with a reason when the block's header does not describe its bytes.
bool listBlockCommands(std::span<const uint8_t> block, BlockCommands& out, std::string& error);

}  // namespace pendrelo
