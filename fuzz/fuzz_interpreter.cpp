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

// Makes the shared engine's state new for the next input, member by member: the words' new
// values are copied into the memory they already have (building a new state zeroes and faults
// in a quarter megabyte of words, more than most inputs cost), the rest is built anew.
void renew(pendrelo::Engine& e) {
  using namespace pendrelo;
  static const VmState freshVm;
  EngineState& st = e.st;
  static_assert(
      sizeof(EngineState) == sizeof(ShellState) + sizeof(ResourceState) + sizeof(VmState) +
                                 sizeof(GraphicsState) + sizeof(StageState) + sizeof(TextState) +
                                 sizeof(InputState) + sizeof(ScreensState) + sizeof(SoundState) +
                                 sizeof(MovieState) + sizeof(PersistState) + sizeof(PlatformState) +
                                 sizeof(AnimState),
      "a member of the engine's state is missing here");
  st.vm = freshVm;
  st.shell = {};
  st.resource = {};
  st.graphics = {};
  st.stage = {};
  st.text = {};
  st.input = {};
  st.screens = {};
  st.sound = {};
  st.movie = {};
  st.persist = {};
  st.platform = {};
  st.anim = {};
  connectSubsystems(e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pendrelo;
  static fuzz::FuzzEngine shared;
  fuzz::sharedHost().beginInput();
  Engine& e = shared.engine;
  renew(e);
  e.options.runMs = kMaxVirtualMs;
  if (!installBlock(e, blockFrom(data, size), 5)) return 0;
  runInterpreterSteps(e, 0, kMaxSteps);
  return 0;
}
