// Animation entries: any decoded entry data is loaded on a channel (after a sound one on the
// channel below, so parts stack) and every channel is stepped a bounded number of ticks. A
// refused entry must leave the channels drawable; no step may read past a frame list or anmbuf.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "anim/anim.h"
#include "fuzz_support.h"
#include "graphics/graphics_startup.h"
#include "resource/archive_writer.h"

using namespace pendrelo;

namespace {

// A small valid animation: two 2 x 2 parts, a frame each and a looping control frame.
std::vector<uint8_t> soundAnimation() {
  std::vector<uint8_t> d = {0, 0, 0, 0, 3, 2};
  const uint8_t frames[] = {0,  1, 10, 0, 10, 0, 0,    0,    1, 1, 20, 0,
                            20, 0, 0,  1, 1,  0, 0xFF, 0xFF, 4, 0, 0,  0x10};
  d.insert(d.end(), std::begin(frames), std::end(frames));
  for (int part = 0; part < 2; ++part) {
    d.insert(d.end(), {2, 0, 2, 0});
    d.insert(d.end(), 12, static_cast<uint8_t>(0x40 * (part + 1)));
  }
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::EngineInput input;
  Engine& e = input.engine();
  static const bool buffers = createNamedBuffers(e);
  if (!buffers) std::abort();
  const int channel = 1 + data[0] % 15;
  std::vector<uint8_t> entry(data + 1, data + size);
  std::vector<uint8_t> archive = buildArchive({storedEntry(soundAnimation()), storedEntry(entry)});
  fuzz::writeScratchFile(fuzz::scratchFolder() + "/anim00.anm", archive.data(), archive.size());
  animClearDrawLists(e);
  e.st.anim = AnimState{};
  if (!animLoad(e, 0, channel - 1, 0, -1)) std::abort();
  animLoad(e, 1, channel, 0, -1);
  animStart(e, channel - 1);
  animStart(e, channel);
  for (uint32_t tick = 0; tick < 300; ++tick) {
    e.st.shell.ticks = tick;
    animStep(e);
    if (tick == 150) animStopAtEnd(e, channel);
  }
  animStop(e, channel);
  return 0;
}
