// One frame of each moving screen effect over the 800 x 600 screen, beside memcpy of a frame
// measured in the same iterations: a scrolling display's step through an 800 x 1800 picture
// (the view copied into the screen picture, then composed into the window picture), a mosaic
// frame and a noise frame. Gate: every frame under 1 ms.
#include "graphics/effect_frames.h"
#include "graphics/primitives.h"
#include "graphics_bench_support.h"

namespace pendrelo::bench {
namespace {

constexpr size_t kFrameBytes = size_t{kW} * kH * 3;
constexpr int kTallH = 1800;

struct Pictures {
  Picture tall{kW, kTallH, 3}, screen{kW, kH, 3}, dest{kW, kH, 3}, window{kW, kH, 3};
  Pictures() {
    fillRandom(tall, 1);
    fillRandom(screen, 2);
  }
};
Pictures& pics() {
  static Pictures p;
  return p;
}

void registerAll() {
  Pictures& p = pics();
  frameCase(
      "scroll frame (800 x 1800 picture)",
      [&p] {
        static int32_t y = 0;
        y = (y + 4) % (kTallH - kH);
        blit(p.dest.s, Point{0, 0}, p.tall.s, Rect{0, y, kW, y + kH}, kModeCopy);
        blit(p.window.s, Point{0, 0}, p.dest.s, wholeRect(p.dest.s), kModeCopy);
      },
      kFrameBytes);
  frameCase(
      "mosaic frame (blocks of 16)", [&p] { mosaicFrame(p.screen.s, p.dest.s, 16); }, kFrameBytes);
  frameCase(
      "mosaic frame (blocks of 3)", [&p] { mosaicFrame(p.screen.s, p.dest.s, 3); }, kFrameBytes);
  frameCase(
      "noise frame (radius 8)",
      [&p] {
        static uint32_t seed = 1;
        noiseFrame(p.screen.s, p.dest.s, 8, ++seed);
      },
      kFrameBytes);
}

int verdict() {
  int failures = 0;
  std::printf("\n%-36s %10s %10s  %s\n", "frame", "engine us", "x memcpy", "gate");
  for (const Comparison& c : results()) {
    if (c.iterations == 0) continue;
    const double us = c.engine / c.iterations * 1e6;
    const bool ok = us <= 1000;
    failures += ok ? 0 : 1;
    std::printf("%-36s %10.1f %10.2f  %s\n", c.name.c_str(), us, c.engine / c.memcpyTime,
                ok ? "PASS" : "FAIL");
  }
  return failures;
}

}  // namespace
}  // namespace pendrelo::bench

int main(int argc, char** argv) {
  return pendrelo::bench::runBenchmarks(argc, argv, pendrelo::bench::registerAll,
                                        pendrelo::bench::verdict);
}
