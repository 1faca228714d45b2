// One animation step with all sixteen channels drawing a new 64 x 64 frame and presenting it,
// beside memcpy of a whole 800 x 600 frame.
#include <memory>

#include "anim/anim.h"
#include "core/engine.h"
#include "graphics/graphics_startup.h"
#include "graphics_bench_support.h"
#include "host/headless/headless_host.h"

namespace pendrelo::bench {
namespace {

struct AnimRig {
  host::HeadlessHost host{host::InputScript{}, ""};
  std::unique_ptr<Engine> engine = std::make_unique<Engine>(host, RunOptions{});
  AnimRig() {
    createNamedBuffers(*engine);
    for (int ch = 0; ch < kAnimChannelCount; ++ch) {
      AnimChannel& c = engine->st.anim.channels[static_cast<size_t>(ch)];
      c.frameCount = 2;
      c.lastPart = 1;
      for (int16_t k = 0; k < 2; ++k) {
        c.parts[static_cast<size_t>(k)] =
            AnimPart{64, 64, static_cast<int16_t>(64 * k), static_cast<int16_t>(64 * ch)};
        // Hold 0: every step draws the next frame.
        c.frames[static_cast<size_t>(k)] =
            AnimFrame{static_cast<uint8_t>(k), 0, static_cast<int16_t>(48 * ch),
                      static_cast<int16_t>(20 * ch), 0};
      }
      animStart(*engine, ch);
    }
  }
};

void registerAll() {
  static AnimRig rig;
  Engine& e = *rig.engine;
  compare(
      "animation step, 16 channels of 64x64", false, "",
      [&e] {
        e.st.shell.ticks += 1;
        animStep(e);
      },
      nullptr, kW * kH * 3);
}

}  // namespace
}  // namespace pendrelo::bench

using pendrelo::bench::registerAll;
PENDRELO_BENCH_MAIN
