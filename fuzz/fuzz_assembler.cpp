// Arbitrary scenario source: the assembler answers or refuses, and what it builds survives a
// disassembly unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vm/assembler.h"
#include "vm/disassembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pendrelo;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  AssembledBlock block;
  std::string error;
  if (!assembleBlock(text, block, error)) return 0;
  std::string source;
  if (!disassembleBlock(block.bytes, -1, source, error)) std::abort();
  AssembledBlock again;
  if (!assembleBlock(source, again, error) || again.bytes != block.bytes) std::abort();
  return 0;
}
