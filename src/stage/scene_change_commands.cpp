// The scenario's scene-preparation, transition and shake commands. Every transition refreshes
// the window first (the message windows and the overlay picture go away); the in-changes then
// start the layer motions prepared with the scene.
#include "core/engine.h"
#include "graphics/buffers.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "graphics/transition.h"
#include "input/message_box.h"
#include "stage/picture_loaders.h"
#include "stage/stage_motion.h"
#include "text/message_window.h"
#include "vm/opcode_table.h"

namespace pendrelo {
namespace {

// Fill colours passed to the out-changes, black and white respectively.
constexpr int kBlack = 0, kWhite = 15;
// A single shake moves 24 pixels; a long shake makes 16 shakes from 32 pixels down by 2 each time
// (32, 30, …, 2).
constexpr int kShakePixels = 24;
constexpr int kLongShakeFirst = 32, kLongShakeSteps = 16;

// R and K: 0 while resuming to a mark, 1 under a skip request; -1 when the command runs.
int32_t guardRK(Engine& e) {
  // Resuming is checked first, so it wins over a pending skip request.
  if (e.st.vm.resume_to_mark) return 0;
  if (e.st.shell.skipRequest) return 1;
  return -1;
}
// K and F: 1 under a skip request or the fast-forward; -1 when the command runs.
int32_t guardKF(Engine& e) {
  return e.st.shell.skipRequest || e.st.vm.fast_forward != 0 ? 1 : -1;
}

// True under skip mode, a ctrl skip or a resume to a mark; cmdApply passes this to windowRefresh
// as its flag, as it does when effects are off.
bool skipState(Engine& e) {
  const InputState& in = e.st.input;
  return in.skip_mode || in.ctrl_skip || e.st.vm.resume_to_mark;
}

// The layer motions prepared with the scene start once it is shown.
void runPreparedMotions(Engine& e) {
  runMotions(e);
}

enum class Motions { No, Yes };

// The common path of every transition: the R/K guard returns early without any effect, and
// otherwise the window is refreshed before the effect runs. Only in-changes run the prepared
// motions afterwards, and a command that ran always returns 1.
template <typename Fn>
int32_t change(Engine& e, Motions motions, Fn effect) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  windowRefresh(e, true);
  effect();
  if (motions == Motions::Yes) runPreparedMotions(e);
  return 1;
}

// Reads two consecutive operands as x and y; circles use operands 1 and 2, boxes operands 2 and 3.
Point centre(const Operands& ops, int first) {
  return Point{ops[first], ops[first + 1]};
}

}  // namespace

int32_t cmdPrepare(Engine& e, const Operands&) {
  // While resuming or skipping all waits, the command returns 0 and leaves the buffers alone.
  if (e.st.vm.resume_to_mark || e.st.input.skipAllWaits) return 0;
  GraphicsState& g = e.st.graphics;
  // The main buffer is copied to the back buffer only on the first prepare; a second prepare
  // before an apply keeps that first snapshot.
  if (!g.preparing) {
    Surface main = bufferSurface(g, kMainBuf);
    blit(bufferSurface(g, kBackBuf), Point{0, 0}, main, wholeRect(main), kModeCopy);
  }
  g.preparing = true;
  return 1;
}

int32_t cmdApply(Engine& e, const Operands& ops) {
  if (e.st.vm.resume_to_mark || e.st.input.skipAllWaits) return 0;
  // A skip request ends the command before preparing is cleared, so the prepared state is carried
  // on.
  if (e.st.shell.skipRequest) return 1;
  GraphicsState& g = e.st.graphics;
  g.preparing = false;
  g.scenePending = true;
  windowRefresh(e, !effectsEnabled(e) || skipState(e));
  // A nonzero fade duration, or any demo section, shows the scene by fading in; otherwise the
  // scene is committed at once.
  if (ops[0] != 0 || e.st.shell.demoSection) {
    fadeIn(e, ops[0], false);
  } else {
    commitScene(e, false);
  }
  // Motions start after the scene is shown, whichever way it was shown.
  runPreparedMotions(e);
  return 1;
}

int32_t cmdFadeOutBlack(Engine& e, const Operands& ops) {
  // Out-changes pass Motions::No, so prepared motions wait for the following in-change or apply.
  return change(e, Motions::No, [&] { fadeOut(e, ops[0], false, kBlack); });
}
int32_t cmdFadeOutWhite(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { fadeOut(e, ops[0], false, kWhite); });
}
int32_t cmdFadeOutHalfBlack(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { fadeOut(e, ops[0], true, kBlack); });
}
int32_t cmdFadeOutHalfWhite(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { fadeOut(e, ops[0], true, kWhite); });
}
int32_t cmdFadeOutColour(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { fadeOutColour(e, ops[0], ops[1]); });
}
int32_t cmdFadeIn(Engine& e, const Operands& ops) {
  return change(e, Motions::Yes, [&] { fadeIn(e, ops[0], false); });
}
int32_t cmdFadeInHalf(Engine& e, const Operands& ops) {
  // The half fade-in, like the slide-in below, does not start the prepared motions, unlike the
  // other in-changes.
  return change(e, Motions::No, [&] { fadeIn(e, ops[0], true); });
}
int32_t cmdTileOut(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { tileWipeOut(e, ops[0], kBlack); });
}
int32_t cmdTileIn(Engine& e, const Operands& ops) {
  return change(e, Motions::Yes, [&] { tileWipeIn(e, ops[0]); });
}
int32_t cmdCircleOut(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { circleWipeOut(e, ops[0], centre(ops, 1), kBlack); });
}
int32_t cmdCircleIn(Engine& e, const Operands& ops) {
  return change(e, Motions::Yes, [&] { circleWipeIn(e, ops[0], centre(ops, 1)); });
}
int32_t cmdGradientOut(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { gradientWipeOut(e, ops[0], ops[1], kBlack); });
}
int32_t cmdGradientIn(Engine& e, const Operands& ops) {
  return change(e, Motions::Yes, [&] { gradientWipeIn(e, ops[0], ops[1]); });
}
int32_t cmdSoftOut(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { softWipeOut(e, ops[0], ops[1], kBlack); });
}
int32_t cmdSoftIn(Engine& e, const Operands& ops) {
  return change(e, Motions::Yes, [&] { softWipeIn(e, ops[0], ops[1]); });
}
int32_t cmdStripeOut(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { stripeWipeOut(e, ops[0], ops[1], kBlack); });
}
int32_t cmdStripeIn(Engine& e, const Operands& ops) {
  return change(e, Motions::Yes, [&] { stripeWipeIn(e, ops[0], ops[1]); });
}
int32_t cmdRaggedOut(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { raggedWipeOut(e, ops[0], ops[1], kBlack); });
}
int32_t cmdRaggedOutWhite(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { raggedWipeOut(e, ops[0], ops[1], kWhite); });
}
int32_t cmdRaggedIn(Engine& e, const Operands& ops) {
  return change(e, Motions::Yes, [&] { raggedWipeIn(e, ops[0], ops[1]); });
}
int32_t cmdPatternOut(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { patternWipeOut(e, ops[0], ops[1], kBlack); });
}
int32_t cmdPatternIn(Engine& e, const Operands& ops) {
  return change(e, Motions::Yes, [&] { patternWipeIn(e, ops[0], ops[1]); });
}
int32_t cmdBoxOut(Engine& e, const Operands& ops) {
  return change(e, Motions::No,
                [&] { boxWipeOut(e, ops[0], centre(ops, 2), ops[1] != 0, kBlack); });
}
int32_t cmdBoxIn(Engine& e, const Operands& ops) {
  return change(e, Motions::Yes, [&] { boxWipeIn(e, ops[0], centre(ops, 2), ops[1] != 0); });
}
int32_t cmdTileGridOut(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { tileGridWipeOut(e, ops[0], kBlack); });
}
int32_t cmdTileGridOutWhite(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { tileGridWipeOut(e, ops[0], kWhite); });
}
int32_t cmdTileGridIn(Engine& e, const Operands& ops) {
  return change(e, Motions::Yes, [&] { tileGridWipeIn(e, ops[0]); });
}
int32_t cmdRotateOut(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { rotateOut(e, ops[0], kBlack); });
}
int32_t cmdRotateIn(Engine& e, const Operands& ops) {
  return change(e, Motions::Yes, [&] { rotateIn(e, ops[0]); });
}
// The third and fourth operands (a centre) are read but unused: the zoom centre is fixed.
int32_t cmdZoomIn(Engine& e, const Operands& ops) {
  return change(e, Motions::Yes, [&] { zoomIn(e, ops[0], ops[1] != 0, ops[4] != 0); });
}
int32_t cmdBlurOut(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { blurOut(e, ops[0], kBlack); });
}
int32_t cmdBlurIn(Engine& e, const Operands& ops) {
  return change(e, Motions::Yes, [&] { blurIn(e, ops[0]); });
}
int32_t cmdSlideOut(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { slideOut(e, ops[0], ops[1], kBlack); });
}
int32_t cmdSlideIn(Engine& e, const Operands& ops) {
  return change(e, Motions::No, [&] { slideIn(e, ops[0], ops[1]); });
}

// Operands: picture, duration index, invert. A missing picture falls back to lower numbers
// (and is fatal when none exists); one of the wrong shape is refused by the wipe.
int32_t cmdRuleIn(Engine& e, const Operands& ops) {
  return change(e, Motions::Yes, [&] {
    Surface rule;
    // The rule picture is loaded only when effects are on and no fast-forward runs; otherwise the
    // wipe gets an empty picture. A failed load skips the wipe, but change still runs the prepared
    // motions afterwards.
    if (effectsEnabled(e) && e.st.vm.fast_forward == 0 && !loadEventPicture(e, ops[0], true, rule))
      return;
    ruleWipeIn(e, ops[1], rule, ops[2] != 0);
    releaseSurface(e, rule);
  });
}

int32_t cmdShake(Engine& e, const Operands&) {
  // Only the K/F guard applies, so a single shake still runs while resuming to a mark.
  int32_t g = guardKF(e);
  if (g >= 0) return g;
  cancelTooltip(e, false);
  shake(e, kShakePixels, 1);
  return 1;
}

int32_t cmdShakeLong(Engine& e, const Operands&) {
  // With effects off, the command returns 1 before either guard is checked.
  if (!effectsEnabled(e)) return 1;
  int32_t g = guardRK(e);
  // The R/K guard is applied first, and the K/F guard only when the R/K guard lets the command
  // run.
  if (g < 0) g = guardKF(e);
  if (g >= 0) return g;
  cancelTooltip(e, false);
  for (int i = 0; i < kLongShakeSteps; ++i) shake(e, kLongShakeFirst - 2 * i, 1);
  return 1;
}

int32_t cmdShakeStep(Engine& e, const Operands& ops) {
  int32_t g = guardKF(e);
  if (g >= 0) return g;
  cancelTooltip(e, false);
  shakeStep(e, ops[0], ops[1]);
  return 1;
}

// The frame timer runs the quake while quakeState is set (graphics/shake.cpp).
int32_t cmdQuakeStart(Engine& e, const Operands&) {
  // Starting and stopping only set the flag; neither command draws anything itself.
  e.st.shell.quakeState = 1;
  return 1;
}

int32_t cmdQuakeStop(Engine& e, const Operands&) {
  e.st.shell.quakeState = 0;
  return 1;
}

}  // namespace pendrelo
