// One frame of each scene-change family over the 800 x 600 screen, each beside memcpy of the
// bytes the frame touches and pixman's nearest operation: the crossfade beside OVER with a
// constant mask, the masked wipes beside SRC through an a8 mask. Gate: the crossfade and the
// mask frames within 2 x memcpy, and no frame above 2 ms.
#include <cmath>
#include <numbers>

#ifdef PENDRELO_HAVE_PIXMAN
#include <pixman.h>
#endif

#include "graphics/frame_rows.h"
#include "graphics/masks.h"
#include "graphics/primitives.h"
#include "graphics/rotation.h"
#include "graphics/stretch.h"
#include "graphics_bench_support.h"

namespace pendrelo::bench {
namespace {

// 800 x 600 x 3 = 1,440,000 bytes, one whole 3-byte-per-pixel frame.
constexpr size_t kFrameBytes = size_t{kW} * kH * 3;

struct Frames {
  Picture old{kW, kH, 3}, fresh{kW, kH, 3}, dest{kW, kH, 3}, work{kW, kH, 3}, work2{kW, kH, 3};
  Picture mask{kW, kH, 1}, softMask{kW, kH, 3};
  Frames() {
    fillRandom(old, 1);
    fillRandom(fresh, 2);
    fillRandom(dest, 3);
    fillGradientMask(mask.s, 0);
    fillSoftGradientMask(softMask.s, 1);
  }
};
// Built on the first call and kept for the whole run; the lambdas in registerAll hold references
// to it, which stay valid because it is static.
Frames& frames() {
  static Frames f;
  return f;
}

#ifdef PENDRELO_HAVE_PIXMAN
// Opaque 32-bit source and destination filled from two multiplicative hashes, and an a8 mask that
// is 255 where x * 256 / 800 is at most 128 (x 0 to 403) and 0 to the right, so about half the
// screen passes through.
struct PixmanFrames {
  std::vector<uint32_t> dst = std::vector<uint32_t>(kW * kH), src = std::vector<uint32_t>(kW * kH);
  std::vector<uint8_t> mask = std::vector<uint8_t>(kW * kH);
  pixman_image_t *dstImage, *srcImage, *maskImage, *constant;
  PixmanFrames() {
    for (size_t i = 0; i < src.size(); ++i) {
      src[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
      dst[i] = 0xFF000000u | static_cast<uint32_t>(i * 40503u);
      mask[i] = static_cast<uint8_t>((i % kW) * 256 / kW) <= 128 ? 255 : 0;
    }
    // Strides are in bytes: 800 x 4 for the 32-bit images, 800 for the a8 mask.
    dstImage = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, dst.data(), kW * 4);
    srcImage = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, src.data(), kW * 4);
    maskImage =
        pixman_image_create_bits(PIXMAN_a8, kW, kH, reinterpret_cast<uint32_t*>(mask.data()), kW);
    // Zero colour with alpha 0x8000 out of 0xFFFF: a solid mask of half coverage for the
    // crossfade's reference.
    pixman_color_t half{0, 0, 0, 0x8000};
    constant = pixman_image_create_solid_fill(&half);
  }
  // The whole 800 x 600 area, with source, mask and destination all at offset 0.
  void composite(pixman_op_t op, pixman_image_t* m) {
    pixman_image_composite32(op, srcImage, m, dstImage, 0, 0, 0, 0, 0, 0, kW, kH);
  }
};
PixmanFrames& px() {
  static PixmanFrames p;
  return p;
}
#endif

// An empty name with a null `run` means no pixman reference: compare then times only the engine
// and memcpy.
struct Reference {
  std::string name;
  std::function<void()> run;
};
Reference crossfadeRef() {
#ifdef PENDRELO_HAVE_PIXMAN
  return {"OVER x8r8g8b8 with a constant mask",
          [] { px().composite(PIXMAN_OP_OVER, px().constant); }};
#else
  return {"", nullptr};
#endif
}
Reference maskRef() {
#ifdef PENDRELO_HAVE_PIXMAN
  return {"SRC x8r8g8b8 through an a8 mask", [] { px().composite(PIXMAN_OP_SRC, px().maskImage); }};
#else
  return {"", nullptr};
#endif
}

// A frame that touches `touched` frames' worth of bytes, beside its reference.
void transitionFrame(const std::string& name, Reference ref, std::function<void()> op,
                     double touched) {
  // The memcpy length is `touched` frames: 1.5 gives 2,160,000 bytes.
  frameCase(name, std::move(op), static_cast<size_t>(touched * kFrameBytes), ref.name, ref.run);
}

// Comparisons are stored in the order their benchmarks first run, and verdict prints them in that
// order.
void registerAll() {
  Frames& f = frames();
  const FrameKernels& k = frameKernels();
  // Reads two pictures and writes one: memcpy of 1.5 frames touches as many bytes.
  transitionFrame(
      "crossfade frame", crossfadeRef(),
      [&f, &k] {
        k.crossfade(f.dest.s.pixels, f.old.s.pixels, f.fresh.s.pixels, kFrameBytes, 128);
      },
      1.5);
  transitionFrame(
      "hard mask frame (half over)", maskRef(),
      [&f, &k] {
        // Unlike the crossfade, maskSelect is given a pixel count (480,000), not a byte count.
        k.maskSelect(f.dest.s.pixels, f.fresh.s.pixels, f.mask.s.pixels, size_t{kW} * kH, 128);
      },
      1.5);
  transitionFrame(
      "soft mask frame", maskRef(),
      [&f, &k] {
        // The weights are written into `work` on every frame, so their cost is counted along with
        // the weighted blend that reads them.
        k.softWeight(f.work.s.pixels, f.softMask.s.pixels, kFrameBytes, 200);
        k.weighted(f.dest.s.pixels, f.old.s.pixels, f.fresh.s.pixels, f.work.s.pixels, kFrameBytes);
      },
      2.5);
  transitionFrame(
      "rotation frame (45 degrees)", {"", nullptr},
      [&f] {
        RotationStep step = rotationStep(500, 1000, 128);
        drawRotated(f.dest.s, f.old.s, step);
      },
      1.0);
  transitionFrame(
      "zoom frame (3/4 size)", {"", nullptr},
      [&f] {
        // 600 x 450 at (100, 75): three quarters of the screen in each direction, centred.
        stretchBox(f.dest.s, Rect{100, 75, 700, 525}, f.fresh.s);
      },
      1.0);
  transitionFrame(
      "slide frame", {"", nullptr},
      [&f] {
        // `fresh` is placed 400 pixels to the left of the origin and `old` 400 pixels to the
        // right, the two halves of one slide position.
        blit(f.dest.s, Point{-400, 0}, f.fresh.s, wholeRect(f.fresh.s), kModeCopy);
        blit(f.dest.s, Point{400, 0}, f.old.s, wholeRect(f.old.s), kModeCopy);
      },
      1.0);
  transitionFrame(
      "blur crossfade frame (radius 25)", {"", nullptr},
      [&f, &k] {
        // Both pictures are blurred inside the timed frame, so a frame's cost is two blurs plus
        // the crossfade.
        boxBlur(f.work.s, f.old.s, 25);
        boxBlur(f.work2.s, f.fresh.s, 25);
        k.crossfade(f.dest.s.pixels, f.work.s.pixels, f.work2.s.pixels, kFrameBytes, 128);
      },
      1.5);
}

// The gate of this program: the byte rules within 2 x memcpy, every frame under 2 ms.
int verdict() {
  int failures = 0;
  std::printf("\n%-36s %10s %10s %10s  %s\n", "frame", "engine us", "x pixman", "x memcpy", "gate");
  for (const Comparison& c : results()) {
    // Skips comparisons with no iterations, which would otherwise divide by zero below.
    if (c.iterations == 0) continue;
    // Average engine seconds per iteration, in microseconds; vsMemcpy compares the totals, so the
    // number of iterations cancels out.
    double us = c.engine / c.iterations * 1e6, vsMemcpy = c.engine / c.memcpyTime;
    // Prefix and substring tests: "crossfade frame" and both mask frames fall under the byte rule,
    // but "blur crossfade frame (radius 25)" does not, since the name only contains that phrase
    // and does not start with it.
    bool byteRule = c.name.find("crossfade frame") == 0 || c.name.find("mask") != std::string::npos;
    bool ok = us <= 2000 && (!byteRule || vsMemcpy <= 2.0);
    failures += ok ? 0 : 1;
    // The pixman column prints 0.00 when a frame has no pixman reference.
    std::printf("%-36s %10.1f %10.2f %10.2f  %s %s\n", c.name.c_str(), us,
                c.pixman > 0 ? c.engine / c.pixman : 0.0, vsMemcpy, ok ? "PASS" : "FAIL",
                c.pixmanName.c_str());
  }
  // runBenchmarks turns any nonzero count into exit code 1.
  return failures;
}

}  // namespace
}  // namespace pendrelo::bench

int main(int argc, char** argv) {
  return pendrelo::bench::runBenchmarks(argc, argv, pendrelo::bench::registerAll,
                                        pendrelo::bench::verdict);
}
