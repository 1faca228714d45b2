// The wipes: a mask made once per change decides when each pixel goes over, all at once (hard),
// through a crossfade of the pixels already over (box, tiles), or by weight (soft).
#include <cstdio>

#include "core/engine.h"
#include "core/pump.h"
#include "graphics/change_loop.h"
#include "graphics/frame_rows.h"
#include "graphics/masks.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "graphics/transition.h"

namespace pendrelo {
namespace {

// Hard switches frame pixels straight from the mask; HardCrossfade builds that selection in a work
// picture and crossfades the old picture towards it; Soft blends old and fresh by weights drawn
// from the mask.
enum class MaskRule { Hard, HardCrossfade, Soft };

// Each row is found through its own surface's stride, so the one-byte-per-pixel mask and the
// picture it drives need not share a row length.
void selectByMask(const Surface& dest, const Surface& fresh, const Surface& mask, int p) {
  const FrameKernels& k = frameKernels();
  for (int32_t row = 0; row < dest.height; ++row) {
    size_t at = static_cast<size_t>(row) * strideOf(dest);
    k.maskSelect(dest.pixels + at, fresh.pixels + at,
                 mask.pixels + static_cast<size_t>(row) * strideOf(mask),
                 static_cast<size_t>(dest.width), p);
  }
}

void runMaskChange(Engine& e, const ChangeTarget& target, int durationMs, const Surface& mask,
                   MaskRule rule) {
  PoolPicture work(e);
  Surface frame = screenBuffer(e, kVirtualBuf);
  // Hard writes straight into the frame and needs no work picture. Soft copies the mask there
  // because the weights are rewritten into it every frame from the untouched mask; HardCrossfade
  // copies the current frame as the base that switched pixels are selected into. A failed copy
  // ends the change before any frame is shown.
  bool needsWork = rule != MaskRule::Hard;
  bool ok = needsWork ? copySurface(e, work.get(), rule == MaskRule::Soft ? mask : frame) : true;
  if (!ok) return;
  const FrameKernels& k = frameKernels();
  runPictureChange(
      e, target, durationMs, [&](const Surface& old, const Surface& fresh, const Progress& p) {
        int step = p.of(256);
        if (rule == MaskRule::Hard) {
          selectByMask(frame, fresh, mask, step);
        } else if (rule == MaskRule::HardCrossfade) {
          selectByMask(*work, fresh, mask, step);
          // The crossfade runs from old towards the work picture, where only pixels the mask has
          // already let through hold the fresh picture, so those pixels fade over rather than cut.
          k.crossfade(frame.pixels, old.pixels, work->pixels, bytesOf(frame), step);
        } else {
          k.softWeight(work->pixels, mask.pixels, bytesOf(mask), 2 * step);
          k.weighted(frame.pixels, old.pixels, fresh.pixels, work->pixels, bytesOf(frame));
        }
        showFrame(e, screenRectOf(e));
      });
}

void wipe(Engine& e, const ChangeTarget& target, DurationTable table, int d,
          const MaskRequest& request, MaskRule rule) {
  bool in = target.in;
  // Either early check ends the wipe before a mask is allocated.
  if (changeSkippedForFastForward(e, in) || fellBackToPlainFade(e, target, d)) return;
  Surface mask = makeMask(e, request);
  // An empty mask (allocation failed, or a tile grid without its pattern) means no change is shown
  // at all.
  if (mask.empty()) return;
  runMaskChange(e, target, durationMs(table, d), mask, rule);
  // Reached on every path once the mask exists, including when runMaskChange returns early on a
  // failed copy.
  releaseSurface(e, mask);
}

ChangeTarget inChange() {
  return ChangeTarget{true, false, 0};
}
ChangeTarget outChange(int n) {
  return ChangeTarget{false, false, n};
}
MaskRequest request(MaskKind kind, int variant = 0, Point centre = {}, bool inverted = false) {
  return MaskRequest{kind, variant, centre, inverted};
}

}  // namespace

Surface makeMask(Engine& e, const MaskRequest& r) {
  Surface m;
  // Only the soft gradient is three bytes per pixel, the same form ruleMaskUsable demands for the
  // Soft rule; every other mask is one byte per pixel, all sized to the client area.
  int bpp = r.kind == MaskKind::SoftGradient ? 3 : 1;
  if (!allocSurface(e, m, e.st.shell.clientWidth, e.st.shell.clientHeight, bpp)) return {};
  RandomSource rnd = [&e](uint32_t n) { return random(e, n); };
  switch (r.kind) {
    case MaskKind::Tile:
      fillTileMask(m, rnd);
      break;
    case MaskKind::Circle:
      fillCircleMask(m, r.centre, r.inverted);
      break;
    case MaskKind::Gradient:
      fillGradientMask(m, r.variant);
      break;
    case MaskKind::SoftGradient:
      fillSoftGradientMask(m, r.variant);
      break;
    case MaskKind::Stripe:
      fillStripeMask(m, r.variant);
      break;
    case MaskKind::Ragged:
      fillRaggedMask(m, r.variant, rnd);
      break;
    case MaskKind::Pattern:
      fillPatternMask(m, r.variant);
      break;
    case MaskKind::Box:
      fillBoxMask(m, r.centre, r.inverted);
      break;
    case MaskKind::TileGrid: {
      const std::vector<uint8_t>& tile = e.st.stage.tile_pattern;
      // A tile grid needs a 32 by 32 pattern, 1024 bytes; a shorter one frees the surface already
      // allocated and yields the empty mask that makes the wipe show nothing.
      if (tile.size() < 32 * 32) {
        releaseSurface(e, m);
        return {};
      }
      fillTilePatternMask(m, tile.data());
      break;
    }
  }
  return m;
}

void tileWipeOut(Engine& e, int d, int n) {
  wipe(e, outChange(n), DurationTable::D2, d, request(MaskKind::Tile), MaskRule::Hard);
}
void tileWipeIn(Engine& e, int d) {
  wipe(e, inChange(), DurationTable::D2, d, request(MaskKind::Tile), MaskRule::Hard);
}
// The out and in circles differ only in the mask's inversion: true going out, false coming in.
void circleWipeOut(Engine& e, int d, Point centre, int n) {
  wipe(e, outChange(n), DurationTable::D3, d, request(MaskKind::Circle, 0, centre, true),
       MaskRule::Hard);
}
void circleWipeIn(Engine& e, int d, Point centre) {
  wipe(e, inChange(), DurationTable::D3, d, request(MaskKind::Circle, 0, centre, false),
       MaskRule::Hard);
}
void gradientWipeOut(Engine& e, int d, int variant, int n) {
  wipe(e, outChange(n), DurationTable::D4, d, request(MaskKind::Gradient, variant), MaskRule::Hard);
}
void gradientWipeIn(Engine& e, int d, int variant) {
  wipe(e, inChange(), DurationTable::D4, d, request(MaskKind::Gradient, variant), MaskRule::Hard);
}
void softWipeOut(Engine& e, int d, int variant, int n) {
  wipe(e, outChange(n), DurationTable::D5, d, request(MaskKind::SoftGradient, variant),
       MaskRule::Soft);
}
void softWipeIn(Engine& e, int d, int variant) {
  wipe(e, inChange(), DurationTable::D5, d, request(MaskKind::SoftGradient, variant),
       MaskRule::Soft);
}
void stripeWipeOut(Engine& e, int d, int variant, int n) {
  wipe(e, outChange(n), DurationTable::D6, d, request(MaskKind::Stripe, variant), MaskRule::Hard);
}
void stripeWipeIn(Engine& e, int d, int variant) {
  wipe(e, inChange(), DurationTable::D6, d, request(MaskKind::Stripe, variant), MaskRule::Hard);
}
void raggedWipeOut(Engine& e, int d, int variant, int n) {
  wipe(e, outChange(n), DurationTable::D7, d, request(MaskKind::Ragged, variant), MaskRule::Hard);
}
void raggedWipeIn(Engine& e, int d, int variant) {
  wipe(e, inChange(), DurationTable::D7, d, request(MaskKind::Ragged, variant), MaskRule::Hard);
}
void patternWipeOut(Engine& e, int d, int variant, int n) {
  wipe(e, outChange(n), DurationTable::D8, d, request(MaskKind::Pattern, variant), MaskRule::Hard);
}
void patternWipeIn(Engine& e, int d, int variant) {
  wipe(e, inChange(), DurationTable::D8, d, request(MaskKind::Pattern, variant), MaskRule::Hard);
}
// Box and tile-grid wipes use HardCrossfade, so their pixels fade over instead of switching at
// once; box shares the D7 duration table with the ragged wipe.
void boxWipeOut(Engine& e, int d, Point centre, bool invert, int n) {
  wipe(e, outChange(n), DurationTable::D7, d, request(MaskKind::Box, 0, centre, invert),
       MaskRule::HardCrossfade);
}
void boxWipeIn(Engine& e, int d, Point centre, bool invert) {
  wipe(e, inChange(), DurationTable::D7, d, request(MaskKind::Box, 0, centre, invert),
       MaskRule::HardCrossfade);
}
void tileGridWipeOut(Engine& e, int d, int n) {
  wipe(e, outChange(n), DurationTable::D9, d, request(MaskKind::TileGrid), MaskRule::HardCrossfade);
}
void tileGridWipeIn(Engine& e, int d) {
  wipe(e, inChange(), DurationTable::D9, d, request(MaskKind::TileGrid), MaskRule::HardCrossfade);
}

bool ruleMaskUsable(const Engine& e, const Surface& rule) {
  // Accepts only a 24-bit picture of exactly the client size, the form makeMask gives a soft
  // gradient.
  return !rule.empty() && rule.bytesPerPixel == 3 && rule.width == e.st.shell.clientWidth &&
         rule.height == e.st.shell.clientHeight;
}

void ruleWipeIn(Engine& e, int d, const Surface& rule, bool invert) {
  // The early checks run before the rule picture is examined, so an unusable rule is reported only
  // when they let the wipe go ahead; it then falls back to fadeIn.
  if (changeSkippedForFastForward(e, true) || fellBackToPlainFade(e, inChange(), d)) return;
  if (!ruleMaskUsable(e, rule)) {
    std::fprintf(stderr, "pendrelo: a rule picture must be a 24-bit %dx%d picture; crossfading\n",
                 e.st.shell.clientWidth, e.st.shell.clientHeight);
    return fadeIn(e, d, false);
  }
  // The rule is copied into a pooled picture so that inverting it leaves the caller's picture
  // unchanged; a failed copy shows no change. Duration table and rule match softWipeIn.
  PoolPicture mask(e);
  if (!copySurface(e, mask.get(), rule)) return;
  if (invert) invertRect(*mask, wholeRect(*mask));
  runMaskChange(e, inChange(), durationMs(DurationTable::D5, d), *mask, MaskRule::Soft);
}

}  // namespace pendrelo
