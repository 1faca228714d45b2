// The interpreter over arbitrary block bytes on a headless engine: a bounded number of steps,
// no game folder (entering another block fails as a missing archive does).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/le.h"
#include "fuzz_support.h"
#include "vm/block.h"
#include "vm/interpreter.h"

namespace {

constexpr uint64_t kMaxSteps = 4096;
constexpr uint32_t kMaxVirtualMs = 20000;
using pendrelo::kBlockHeaderSize;

// The input as a block when its header fits it, otherwise as the bytecode of a block with no
// labels and no texts.
std::vector<uint8_t> blockFrom(const uint8_t* data, size_t size) {
  if (size >= kBlockHeaderSize) {
    size_t labels = pendrelo::loadLe16(data + 4), code = pendrelo::loadLe16(data + 6);
    if (kBlockHeaderSize + labels + code <= size) return std::vector<uint8_t>(data, data + size);
  }
  std::vector<uint8_t> block(kBlockHeaderSize, 0);
  size_t code = size > 0xFFFF ? 0xFFFF : size;
  pendrelo::storeLe16(block.data() + 6, static_cast<uint16_t>(code));
  block.insert(block.end(), data, data + size);
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pendrelo;
  // The host's clock reads 0 again: a command that waits for input that never comes ends when
  // the run's virtual time is up, as a headless run does.
  fuzz::RenewedEngine input;
  Engine& e = input.engine();
  e.options.runMs = kMaxVirtualMs;
  if (!installBlock(e, blockFrom(data, size), 5)) return 0;
  runInterpreterSteps(e, 0, kMaxSteps);
  return 0;
}
