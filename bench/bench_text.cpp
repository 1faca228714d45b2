// A full page of message text (three lines of 27 full-width characters, window class 0) drawn
// with cold and with cached glyphs, plain and anti-aliased, beside one frame's budget: the
// 50 ms frame timer. The reference copies a whole 800 x 600 screen picture.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/sjis.h"
#include "core/engine.h"
#include "host/headless/headless_host.h"
#include "text/draw_text.h"
#include "text/glyph.h"

namespace pendrelo {
namespace {

// The page's three lines in UTF-8; the constructor converts them once with sjis::fromUtf8, so the
// timed loops measure only drawing.
const char* kPage[3] = {
    "春の朝、窓を開けると冷たい風が部屋に流れ込んできた。遠くで鳥が鳴いて",
    "いる。机の上には昨日書きかけた手紙が置かれたままで、インクはもう乾いて",
    "いた。彼女は椅子に座り、ペンを取って最後の一行を静かに書き足した。",
};

struct Bench {
  host::HeadlessHost host{host::InputScript{}, ""};
  Engine e{host, RunOptions{}};
  // `pixels` must stay declared before `layer`, because members are built in declaration order and
  // `layer` is built over pixels.data(): an 800 x 180 window of 4 bytes per pixel, starting at
  // zero.
  std::vector<uint8_t> pixels = std::vector<uint8_t>(800 * 180 * 4, 0);
  Surface layer{pixels.data(), 800, 180, 4};
  std::string lines[3];
  TextFont font;

  // `antiAlias` is the benchmark's argument, 0 or 1 as registered below; it is set on the engine's
  // text state before the font is created.
  explicit Bench(int antiAlias) {
    setTextAntiAlias(e.st.text, antiAlias);
    font = createTextFont(e.st.text, 1, 400, 24);
    for (int i = 0; i < 3; ++i) lines[i] = sjis::fromUtf8(kPage[i]);
  }
  // The lines start at x 70 and sit 37 pixels apart (y 64, 101, 138), in white with a 0.2 shade of
  // white as the second colour.
  void drawPage() {
    for (int i = 0; i < 3; ++i)
      drawTextRun(e, layer, lines[i], font, Point{70, 64 + 37 * i}, 24, 0xFFFFFF,
                  shadeColour(0xFFFFFF, 0.2));
  }
};

// The glyph cache is cleared with the timer paused, so each timed pass pays for every glyph's
// first drawing but not for the clearing.
void pageCold(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    glyphCacheClear(b.e.st.text);
    state.ResumeTiming();
    b.drawPage();
    benchmark::DoNotOptimize(b.pixels.data());
  }
}

// One untimed pass fills the glyph cache, so every timed pass finds all its glyphs cached.
void pageCached(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  b.drawPage();
  for (auto _ : state) {
    b.drawPage();
    benchmark::DoNotOptimize(b.pixels.data());
  }
}

// 800 x 600 x 3 = 1,440,000 bytes copied per iteration; DoNotOptimize keeps the copy from being
// dropped.
void screenCopyReference(benchmark::State& state) {
  std::vector<uint8_t> a(800 * 600 * 3, 1), b(800 * 600 * 3);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  }
}

// Manual time with one iteration reports exactly 0.050 s, so the 50 ms budget appears as a row
// beside the measured ones.
void frameBudget(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(0.050);
}

BENCHMARK(pageCold)->Arg(0)->Arg(1)->ArgName("antiAlias")->Unit(benchmark::kMillisecond);
BENCHMARK(pageCached)->Arg(0)->Arg(1)->ArgName("antiAlias")->Unit(benchmark::kMillisecond);
BENCHMARK(screenCopyReference)->Unit(benchmark::kMillisecond);
BENCHMARK(frameBudget)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pendrelo

BENCHMARK_MAIN();
