// Any block bytes whose header fits disassemble to source that assembles to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "vm/assembler.h"
#include "vm/disassembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pendrelo;
  std::string source, error;
  if (!disassembleBlock(std::span<const uint8_t>(data, size), -1, source, error)) return 0;
  AssembledBlock again;
  if (!assembleBlock(source, again, error)) std::abort();
  if (again.bytes.size() != size || !std::equal(again.bytes.begin(), again.bytes.end(), data)) {
    std::abort();
  }
  return 0;
}
