/*
 * Starts and ends a scene prepared off screen. The start copies mainbuf into backbuf and marks
 * preparing; the end marks the scene pending and shows it by a one-step fade or a plain commit.
 */
#include "graphics/scene_handoff.h"

#include <cstring>

#include "core/engine.h"
#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/transition.h"

namespace pendrelo {

namespace {

void copyWhole(const Surface& dest, const Surface& source) {
  // Empty or differently sized buffers are skipped silently.
  if (dest.empty() || source.empty() || bytesOf(dest) != bytesOf(source)) return;
  std::memcpy(dest.pixels, source.pixels, bytesOf(dest));
}

}  // namespace

void beginScenePreparation(Engine& e) {
  GraphicsState& g = e.st.graphics;
  // Only the first start copies, so a repeated start keeps what backbuf already holds.
  if (!g.preparing) copyWhole(bufferSurface(g, kBackBuf), bufferSurface(g, kMainBuf));
  g.preparing = true;
}

void carryOutSceneChange(Engine& e, bool withTransition) {
  GraphicsState& g = e.st.graphics;
  g.preparing = false;
  g.scenePending = true;
  if (withTransition)
    fadeIn(e, 1, false);
  else
    commitScene(e, false);
}

}  // namespace pendrelo
