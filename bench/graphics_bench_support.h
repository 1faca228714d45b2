// Shared pieces of the graphics benchmarks: owned pictures, a character-like test picture, and
// a timer that runs the engine's operation and its references in the same iterations, so every
// ratio compares like with like (same data sizes, same cache state, same run).
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "graphics/surface.h"

namespace pendrelo::bench {

constexpr int kW = 800, kH = 600;

struct Picture {
  std::vector<uint8_t> bytes;
  Surface s;
  Picture(int w, int h, int bpp) : bytes(surfaceBytes(w, h, bpp)), s{bytes.data(), w, h, bpp} {}
};

// Transparent margins and holes, an opaque body, translucent edges: what a character picture
// or a message-window frame looks like to the blends.
inline void fillCharacterLike(Picture& p, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int y = 0; y < p.s.height; ++y) {
    uint8_t* line = lineOf(p.s, y);
    for (int x = 0; x < p.s.width; ++x) {
      uint8_t* px = line + x * p.s.bytesPerPixel;
      for (int c = 0; c < p.s.bytesPerPixel; ++c) px[c] = static_cast<uint8_t>(rng());
      if (p.s.bytesPerPixel == 1 || p.s.bytesPerPixel == 4) {
        int edge = std::abs(x - kW / 2) - (150 + y / 8);
        uint8_t alpha = edge > 4 ? 0 : edge < -4 ? 255 : static_cast<uint8_t>(128 - edge * 28);
        px[p.s.bytesPerPixel - 1] = alpha;
      }
    }
  }
}

inline void fillRandom(Picture& p, uint32_t seed) {
  std::mt19937 rng(seed);
  for (uint8_t& b : p.bytes) b = static_cast<uint8_t>(rng());
}

// The thread's own processor time, not the wall clock: the machine is shared, and time spent
// preempted by other processes would otherwise land on whichever operation was running.
inline double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
inline double secondsOf(const std::function<void()>& f) {
  double t0 = threadSeconds();
  f();
  return threadSeconds() - t0;
}

// One gated or reported comparison: the engine's operation against pixman's nearest operation
// (when there is one) and memcpy of the destination bytes.
struct Comparison {
  std::string name;
  std::string pixmanName;  // empty: no pixman reference
  bool gated = false;
  double engine = 0, pixman = 0, memcpyTime = 0;
  int iterations = 0;
};

inline std::vector<Comparison>& results() {
  static std::vector<Comparison> all;
  return all;
}

// Registers a benchmark timing `engineOp`, `pixmanOp` (may be empty) and a memcpy of
// `destBytes`, interleaved within each iteration; the reported time is the engine's.
inline void compare(const std::string& name, bool gated, const std::string& pixmanName,
                    std::function<void()> engineOp, std::function<void()> pixmanOp,
                    size_t destBytes) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [=](benchmark::State& state) {
                                 std::vector<uint8_t> from(destBytes, 1), to(destBytes, 2);
                                 Comparison c{name, pixmanName, gated};
                                 for (auto _ : state) {
                                   double t = secondsOf(engineOp);
                                   c.engine += t;
                                   state.SetIterationTime(t);
                                   if (pixmanOp) c.pixman += secondsOf(pixmanOp);
                                   c.memcpyTime += secondsOf([&] {
                                     std::memcpy(to.data(), from.data(), destBytes);
                                     benchmark::ClobberMemory();
                                   });
                                   ++c.iterations;
                                 }
                                 if (c.pixman > 0) state.counters["x_pixman"] = c.engine / c.pixman;
                                 state.counters["x_memcpy"] = c.engine / c.memcpyTime;
                                 // Google Benchmark calls this more than once while it settles the
                                 // iteration count; keep the last, longest run.
                                 for (Comparison& old : results()) {
                                   if (old.name == c.name) {
                                     old = c;
                                     return;
                                   }
                                 }
                                 results().push_back(c);
                               })
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.3);
}

// A whole-frame operation timed beside memcpy of `destBytes` and, when given, pixman's nearest
// operation; reported, its gate being the program's own verdict.
inline void frameCase(const std::string& name, std::function<void()> op, size_t destBytes,
                      const std::string& pixmanName = "", std::function<void()> pixmanOp = {}) {
  compare(
      name, false, pixmanName,
      [op = std::move(op)] {
        op();
        benchmark::ClobberMemory();
      },
      std::move(pixmanOp), destBytes);
}

// The main of a benchmark program: runs what registerAll registered, then the verdict (the
// number of failed gates) decides the exit code.
inline int runBenchmarks(int argc, char** argv, void (*registerAll)(), int (*verdict)()) {
  benchmark::Initialize(&argc, argv);
  registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return verdict() == 0 ? 0 : 1;
}

// Prints every ratio and the verdict of the gated paths: at least as fast as pixman's nearest
// operation and within 3x of memcpy of the destination bytes.
inline int printSummary() {
  int failures = 0;
  std::printf("\n%-44s %10s %10s %10s  %s\n", "path", "engine us", "x ref", "x memcpy",
              "gate / reference");
  for (const Comparison& c : results()) {
    if (c.iterations == 0) continue;
    double us = c.engine / c.iterations * 1e6;
    double vsPixman = c.pixman > 0 ? c.engine / c.pixman : 0;
    double vsMemcpy = c.engine / c.memcpyTime;
    bool ok = !c.gated || ((c.pixman == 0 || vsPixman <= 1.0) && vsMemcpy <= 3.0);
    if (!ok) ++failures;
    std::printf("%-44s %10.1f %10.2f %10.2f  %s%s\n", c.name.c_str(), us, vsPixman, vsMemcpy,
                c.gated ? (ok ? "PASS " : "FAIL ") : "", c.pixmanName.c_str());
  }
  return failures;
}

}  // namespace pendrelo::bench

#define PENDRELO_BENCH_MAIN                                                                        \
  int main(int argc, char** argv) {                                                                \
    return pendrelo::bench::runBenchmarks(argc, argv, registerAll, pendrelo::bench::printSummary); \
  }
