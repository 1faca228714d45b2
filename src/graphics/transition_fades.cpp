// The plain fades, the colour fade, the commit and the picture of a half out-change.
#include "core/engine.h"
#include "graphics/change_loop.h"
#include "graphics/compose.h"
#include "graphics/frame_rows.h"
#include "graphics/graphics_state.h"
#include "graphics/primitives.h"
#include "graphics/transition.h"

namespace pendrelo {
namespace {

// Scenario colour numbers that fade by subtracting or adding per byte; any other colour
// crossfades.
constexpr int kBlack = 0, kWhite = 15;

// Blends old and fresh into the virtual buffer with weight p.of(255), then shows the whole screen.
void crossfadeFrame(Engine& e, const Surface& old, const Surface& fresh, const Progress& p) {
  Surface frame = screenBuffer(e, kVirtualBuf);
  frameKernels().crossfade(frame.pixels, old.pixels, fresh.pixels, bytesOf(frame), p.of(255));
  showFrame(e, screenRectOf(e));
}

// Fades to black or white run on mainbuf itself, so the interface layers stay unfaded on top.
void fadeMainTowards(Engine& e, int d, bool half, int n) {
  Surface main = screenBuffer(e, kMainBuf), back = screenBuffer(e, kBackBuf);
  // backbuf keeps the unfaded scene, and every frame recomputes mainbuf from it at the current
  // amount, so the steps do not pile up.
  blit(back, Point{0, 0}, main, wholeRect(main), kModeCopy);
  const FrameKernels& k = frameKernels();
  auto rule = n == kBlack ? k.subtract : k.add;
  timedLoop(e, durationMs(DurationTable::D1, d), [&](const Progress& p) {
    // A half fade stops at 127.
    int amount = half ? p.of(255) / 2 : p.of(255);
    rule(main.pixels, back.pixels, bytesOf(main), amount);
    presentScreen(e);
  });
  // A half fade puts the unfaded scene back into mainbuf before endOutChange.
  if (half) blit(main, Point{0, 0}, back, wholeRect(back), kModeCopy);
  endOutChange(e, n, half);
}

}  // namespace

bool effectsEnabled(const Engine& e) {
  return e.st.persist.config.bcgeffect != 0;
}

uint32_t changeColour(Engine& e, int n) {
  return paletteColour(e, n);
}

void fadeOut(Engine& e, int d, bool half, int n) {
  if (changeSkippedForFastForward(e, false)) return;
  // Fading an already blank screen to black draws nothing and only marks the scene as pending.
  if (n == kBlack && e.st.graphics.screenBlank) {
    e.st.graphics.scenePending = true;
    return;
  }
  if (n != kBlack && n != kWhite) return fadeOutColour(e, d, n);
  fadeMainTowards(e, d, half, n);
}

void fadeIn(Engine& e, int d, bool half) {
  if (changeSkippedForFastForward(e, true)) return;
  runPictureChange(e, ChangeTarget{true, half, 0}, durationMs(DurationTable::D1, d),
                   [&](const Surface& old, const Surface& fresh, const Progress& p) {
                     crossfadeFrame(e, old, fresh, p);
                   });
}

void fadeOutColour(Engine& e, int d, int n) {
  if (changeSkippedForFastForward(e, false)) return;
  // Crossfades the screen toward colour n through the shared change loop.
  runPictureChange(e, ChangeTarget{false, false, n}, durationMs(DurationTable::D1, d),
                   [&](const Surface& old, const Surface& fresh, const Progress& p) {
                     crossfadeFrame(e, old, fresh, p);
                   });
}

void commitScene(Engine& e, bool half) {
  if (changeSkippedForFastForward(e, true)) return;
  endInChange(e, half);
}

// Black or white subtracts or adds 127 per byte from source into dest. Any other colour copies
// source into dest, unless they share pixels, then blends the colour over it at alpha 127.
void halfFade(Engine& e, const Surface& dest, const Surface& source, int n) {
  const FrameKernels& k = frameKernels();
  if (n == kBlack || n == kWhite) {
    (n == kBlack ? k.subtract : k.add)(dest.pixels, source.pixels, bytesOf(dest), 127);
    return;
  }
  if (dest.pixels != source.pixels) blit(dest, Point{0, 0}, source, wholeRect(source), kModeCopy);
  fillRect(dest, wholeRect(dest), gdiToArgb(changeColour(e, n), 127), kModeBlend);
}

}  // namespace pendrelo
