/*
 * Renders mosaic and noise frames of the scene into the eight frame slices of anmbuf and plays
 * them into mainbuf, with delays counted in effect units. The scene source is backbuf while a
 * scene is prepared or pending, else mainbuf. In that state the noise play and show calls only
 * place their final frame in backbuf instead of animating. ScreenEffectState keeps the mosaic
 * level, the noise radius and series, and the frame left on screen; clearScreenEffects resets it.
 */
#include "graphics/screen_effects.h"

#include <initializer_list>

#include "core/engine.h"
#include "core/pump.h"
#include "graphics/buffers.h"
#include "graphics/change_loop.h"
#include "graphics/compose.h"
#include "graphics/effect_frames.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "graphics/transition.h"

namespace pendrelo {
namespace {

// A pending scene counts too, so effects keep using backbuf until the scene is committed.
bool preparingScene(const Engine& e) {
  return e.st.graphics.preparing || e.st.graphics.scenePending;
}

Surface effectSource(Engine& e) {
  return screenBuffer(e, preparingScene(e) ? kBackBuf : kMainBuf);
}

// Skipping cuts an effect short outside a demo section, or in one the player may skip.
bool effectSkipped(const Engine& e) {
  const ShellState& s = e.st.shell;
  return skipStateOn(e) && (!s.demoSection || s.demoSkippable);
}

void copyWhole(const Surface& dest, const Surface& source) {
  blit(dest, Point{0, 0}, source, wholeRect(source), kModeCopy);
}

// One pump step, then 1 ms sleeps until the delay has passed. False when the game ends.
bool effectDelay(Engine& e, int units) {
  // t0 is taken before the pump step, so pump time counts toward the delay; for example, 3 units
  // wait 48 ms in all, and a negative count waits nothing.
  const uint32_t t0 = e.host.nowMs();
  if (pumpStep(e) == 0 || e.st.shell.runState == kEnding) return false;
  const uint32_t due = static_cast<uint32_t>(units > 0 ? units : 0) * kEffectDelayUnitMs;
  while (e.host.nowMs() - t0 < due) e.host.sleepMs(1);
  return true;
}

// Only Done lets a later sequence run; Skipped and Ended stop every sequence after it.
enum class Played { Done, Skipped, Ended };

// Shows each picture in mainbuf after the delay; a skip shows frame 7 at once.
Played playSequence(Engine& e, std::initializer_list<const Surface*> pictures, int delay) {
  Surface main = screenBuffer(e, kMainBuf);
  for (const Surface* p : pictures) {
    // Returning Skipped means playMosaic runs no later sequence and leaves backbuf unchanged.
    if (effectSkipped(e)) {
      copyWhole(main, effectFrameOf(e.st.graphics, kEffectFrameCount - 1));
      presentScreen(e);
      return Played::Skipped;
    }
    copyWhole(main, *p);
    if (!effectDelay(e, delay)) return Played::Ended;
    presentScreen(e);
  }
  return Played::Done;
}

// Frame `frame` of the noise series in the target with the screen filter over it.
void putNoiseFrame(Engine& e, int frame) {
  Surface main = screenBuffer(e, kMainBuf);
  copyWhole(main, effectFrameOf(e.st.graphics, frame));
  // The optional filter is applied to the copy in mainbuf, so the frame stored in anmbuf stays
  // unfiltered.
  if (e.st.graphics.reapplyScreenFilter) e.st.graphics.reapplyScreenFilter(e, main);
  presentScreen(e);
}

uint32_t noiseSeed(Engine& e) {
  // Two random draws are combined into one 32-bit seed, the first shifted up by 16, so each
  // frame's noise differs.
  return (random(e, 65535) << 16) ^ random(e, 65535) ^ 0x5A5A0000u;
}

void renderNoise(Engine& e, const Surface& source, int k, int radius) {
  Surface dest = effectFrameOf(e.st.graphics, k);
  noiseFrame(source, dest, radius, noiseSeed(e));
  // With effects disabled, the noisy frame is smoothed with smooth3.
  if (!effectsEnabled(e)) smooth3(dest);
}

}  // namespace

Surface effectFrameOf(const GraphicsState& g, int k) {
  Surface anm = bufferSurface(g, kAnmBuf);
  constexpr int32_t kW = host::kPictureWidth, kH = host::kPictureHeight;
  // Returns an empty surface when anmbuf is missing, k is outside 0-7, the width differs, or the
  // buffer is too short to hold eight frames.
  if (anm.empty() || k < 0 || k >= kEffectFrameCount || anm.width != kW ||
      anm.height < kEffectFrameCount * kH)
    return {};
  // Line 600k is the frame's top; rows are bottom-up, so its memory starts at its bottom line.
  Surface frame = anm;
  frame.pixels = lineOf(anm, (k + 1) * kH - 1);
  frame.height = kH;
  return frame;
}

void prepareMosaic(Engine& e, int unit, int part) {
  // Block size is (k + 1) * unit; for example, unit 4 with part 2 renders frames 4-7 at 20, 24, 28
  // and 32.
  static constexpr int kFirst[] = {0, 2, 4}, kCount[] = {2, 2, 4};
  if (part < 0 || part > 2) return;
  const Surface source = effectSource(e);
  for (int k = kFirst[part]; k < kFirst[part] + kCount[part]; ++k)
    mosaicFrame(source, effectFrameOf(e.st.graphics, k), (k + 1) * unit);
  ScreenEffectState& fx = e.st.graphics.effects;
  fx.mosaicLevel = static_cast<int16_t>(unit);
  // Preparing a mosaic clears the noise fields and the shown flag.
  fx.effectShown = fx.effectFrame = fx.noiseFrames = fx.noiseRadius = 0;
}

void playMosaic(Engine& e, int pulseDelay, int swellDelay, int growDelay) {
  PoolPicture scene(e);
  // The pooled copy of the current screen is the unchanged picture that ends the pulse and the
  // swell; if it cannot be made, nothing plays.
  if (!poolCopy(e.st.graphics, scene.get(), screenBuffer(e, kMainBuf))) return;
  const GraphicsState& g = e.st.graphics;
  Surface f[kEffectFrameCount];
  for (int k = 0; k < kEffectFrameCount; ++k) f[k] = effectFrameOf(g, k);
  const Surface* unchanged = &*scene;
  Played result = Played::Done;
  if (pulseDelay != 0) result = playSequence(e, {&f[0], &f[1], &f[0], unchanged}, pulseDelay);
  if (result == Played::Done && swellDelay != 0)
    result = playSequence(e, {&f[0], &f[1], &f[2], &f[1], &f[0], unchanged}, swellDelay);
  if (result == Played::Done && growDelay != 0) {
    result = playSequence(e, {&f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7]}, growDelay);
    // Only a growth that finishes copies frame 7 into backbuf, so the mosaic stays as the scene.
    if (result == Played::Done) copyWhole(screenBuffer(e, kBackBuf), f[7]);
  }
  // The shown flag is set even when a sequence was skipped or ended, or none ran.
  e.st.graphics.effects.effectShown = 1;
}

void prepareNoise(Engine& e, int radius, int series) {
  const Surface source = effectSource(e);
  ScreenEffectState& fx = e.st.graphics.effects;
  // Series 0 gives one noisy frame; otherwise each frame is noised from the previous one at k *
  // radius, so radius 2 gives 2, 4 and 6.
  if (series == 0) {
    renderNoise(e, source, 0, radius);
    fx.noiseFrames = 0;
  } else {
    copyWhole(effectFrameOf(e.st.graphics, 0), source);
    for (int k = 1; k <= 3; ++k) renderNoise(e, effectFrameOf(e.st.graphics, k - 1), k, k * radius);
    fx.noiseFrames = 1;
  }
  fx.noiseRadius = static_cast<int16_t>(radius);
  fx.mosaicLevel = 0;
}

void playNoise(Engine& e, int delay, int order) {
  // Any order other than 1 plays frames 0 to 3.
  const int first = order == 1 ? 3 : 0, last = order == 1 ? 0 : 3, dir = order == 1 ? -1 : 1;
  // The frame left on screen, plus one, as showNoiseFrame keeps it: a load shows it again.
  e.st.graphics.effects.effectFrame = static_cast<int16_t>(order == 1 ? 0 : last + 1);
  // While a scene is prepared, only the last frame goes to backbuf, without any animation.
  if (preparingScene(e)) {
    copyWhole(screenBuffer(e, kBackBuf), effectFrameOf(e.st.graphics, last));
    return;
  }
  for (int k = first;; k += dir) {
    // A skip moves k to the last frame, which is shown and then ends the loop.
    if (effectSkipped(e)) k = last;
    putNoiseFrame(e, k);
    // No delay follows the last frame; a failed delay means the game is ending.
    if (k == last || !effectDelay(e, delay)) break;
  }
  // Afterwards backbuf mirrors the noise frame left in mainbuf.
  copyWhole(screenBuffer(e, kBackBuf), screenBuffer(e, kMainBuf));
}

void showNoiseFrame(Engine& e, int frame) {
  // A frame out of range is ignored and leaves the state unchanged.
  if (frame < 0 || frame >= kEffectFrameCount) return;
  if (preparingScene(e)) {
    copyWhole(screenBuffer(e, kBackBuf), effectFrameOf(e.st.graphics, frame));
  } else {
    putNoiseFrame(e, frame);
    copyWhole(screenBuffer(e, kBackBuf), screenBuffer(e, kMainBuf));
  }
  e.st.graphics.effects.effectFrame = static_cast<int16_t>(frame + 1);
}

void clearScreenEffects(Engine& e) {
  // Value-initialises every field of the effect state.
  e.st.graphics.effects = ScreenEffectState{};
}

}  // namespace pendrelo
