// The pixel primitives over a whole 800 x 600 screen, each beside pixman's nearest operation
// and memcpy of the destination bytes measured in the same iterations. The paths a frame
// really uses are gated; every other mode and pixel-size pair is reported with its ratio.
#include <memory>

#include "graphics/primitives.h"
#include "graphics/rows.h"
#include "graphics/span_index.h"
#include "graphics_bench_support.h"

#ifdef PENDRELO_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace pendrelo::bench {
namespace {

// Pictures shared by every benchmark: made once, never freed before exit.
struct Pictures {
  // The benchmarks draw into dest3, dest4 and mask in place, so each run starts from whatever
  // earlier iterations left there; only char4, src3 and spans are read and never written.
  Picture dest3{kW, kH, 3}, dest4{kW, kH, 4}, char4{kW, kH, 4}, src3{kW, kH, 3}, mask{kW, kH, 1};
  std::vector<uint8_t> spans;
  Pictures() {
    fillRandom(dest3, 1);
    fillCharacterLike(dest4, 2);
    fillCharacterLike(char4, 3);
    fillRandom(src3, 4);
    fillCharacterLike(mask, 5);
    // The span codes describe char4 alone; every case below that asks for spans also uses char4 as
    // its source.
    encodeSpans(char4.s, spans);
  }
};
Pictures& pics() {
  // A function-local static is built on first call and never destroyed before exit, so the
  // references that benchmark lambdas capture stay valid.
  static Pictures p;
  return p;
}

#ifdef PENDRELO_HAVE_PIXMAN
// Copies of char4, the mask and a patterned destination in pixman's formats. The vectors own the
// pixels and each image only points at them, so the vectors must outlive the images.
struct PixmanImages {
  std::vector<uint32_t> dst, src, srcOpaque;
  std::vector<uint8_t> mask;
  pixman_image_t *dstImage, *srcImage, *srcOpaqueImage, *maskImage, *solid;
  PixmanImages() : dst(kW * kH), src(kW * kH), srcOpaque(kW * kH), mask(kW * kH) {
    const Picture& c = pics().char4;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t* p = pixelOf(c.s, x, y);
        // Example: p[2] = 200 and a = 128 give 200 * 128 / 255 = 100 in bits 16 to 23, with a =
        // 128 in bits 24 to 31.
        uint32_t a = p[3];
        // Premultiplied, as pixman wants, with the same alpha layout as the engine's picture.
        src[y * kW + x] =
            a << 24 | (p[2] * a / 255) << 16 | (p[1] * a / 255) << 8 | (p[0] * a / 255);
        // The same colours with the top byte forced to 0xFF, for the opaque SRC copy reference.
        srcOpaque[y * kW + x] = 0xFF000000u | src[y * kW + x];
        // A per-column pattern from a product that wraps in 32 bits, made opaque like the engine's
        // 3-byte destination.
        dst[y * kW + x] = 0xFF000000u | static_cast<uint32_t>(x * 2654435761u);
        mask[y * kW + x] = pixelOf(pics().mask.s, x, y)[0];
      }
    dstImage = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, dst.data(), kW * 4);
    srcImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, src.data(), kW * 4);
    srcOpaqueImage = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, srcOpaque.data(), kW * 4);
    maskImage =
        pixman_image_create_bits(PIXMAN_a8, kW, kH, reinterpret_cast<uint32_t*>(mask.data()), kW);
    // pixman colours take 16 bits per channel, in the order red, green, blue, alpha.
    pixman_color_t colour{0x8000, 0x4000, 0xFFFF, 0xFFFF};
    solid = pixman_image_create_solid_fill(&colour);
  }
  // Composites the whole screen with source, mask and destination all at origin 0,0; m may be null
  // for no mask.
  void composite(pixman_op_t op, pixman_image_t* s, pixman_image_t* m) {
    pixman_image_composite32(op, s, m, dstImage, 0, 0, 0, 0, 0, 0, kW, kH);
  }
};
PixmanImages& px() {
  static PixmanImages p;
  return p;
}
#endif

// pixman's nearest operation for a path, with its name; empty when pixman is not built in.
struct Reference {
  std::string name;
  std::function<void()> run;
};
// Keys are matched as strings; an unknown key, including the empty string, and any build without
// pixman both fall through to an empty name with a null run.
Reference pixmanRef(const char* which) {
#ifdef PENDRELO_HAVE_PIXMAN
  std::string w = which;
  if (w == "over")
    return {"OVER a8r8g8b8 onto x8r8g8b8",
            [] { px().composite(PIXMAN_OP_OVER, px().srcImage, nullptr); }};
  if (w == "src32")
    return {"SRC a8r8g8b8 onto x8r8g8b8",
            [] { px().composite(PIXMAN_OP_SRC, px().srcImage, nullptr); }};
  if (w == "copy")
    return {"SRC x8r8g8b8 onto x8r8g8b8",
            [] { px().composite(PIXMAN_OP_SRC, px().srcOpaqueImage, nullptr); }};
  if (w == "mask")
    return {"OVER solid with a8 mask onto x8r8g8b8",
            [] { px().composite(PIXMAN_OP_OVER, px().solid, px().maskImage); }};
  if (w == "fill")
    return {"pixman_fill 32 bpp",
            [] { pixman_fill(px().dst.data(), kW, 32, 0, 0, kW, kH, 0xFF204080u); }};
  if (w == "multiply")
    return {"MULTIPLY a8r8g8b8 onto x8r8g8b8",
            [] { px().composite(PIXMAN_OP_MULTIPLY, px().srcImage, nullptr); }};
#endif
  return {"", nullptr};
}

// The default opacity of 255 takes plain blit; any lower value takes blitOpacity. dest and src are
// captured by reference, which is sound because both live in the static Pictures.
void blitCase(const std::string& name, bool gated, const char* ref, Picture& dest,
              const Picture& src, int mode, bool withSpans, int opacity = 255) {
  Reference r = pixmanRef(ref);
  compare(
      name, gated, r.name,
      [&dest, &src, mode, withSpans, opacity] {
        const SpanCodes* spans = withSpans ? &pics().spans : nullptr;
        if (opacity < 255)
          blitOpacity(dest.s, {0, 0}, src.s, wholeRect(src.s), mode, opacity, spans);
        else
          blit(dest.s, {0, 0}, src.s, wholeRect(src.s), mode, spans);
        // ClobberMemory stops the compiler from dropping the writes into dest as unused.
        benchmark::ClobberMemory();
      },
      r.run, bytesOf(dest.s));
}

// The paths a frame really uses, registered with gated set to true.
void registerGated() {
  Pictures& p = pics();
  blitCase("blit 4->3 mode 0", true, "src32", p.dest3, p.char4, 0, false);
  blitCase("blit 4->3 mode 1", true, "over", p.dest3, p.char4, 1, false);
  blitCase("blit 4->3 mode 1 span index", true, "over", p.dest3, p.char4, 1, true);
  blitCase("blit 4->3 mode 2", true, "over", p.dest3, p.char4, 2, false);
  blitCase("blit 4->3 mode 2 span index", true, "over", p.dest3, p.char4, 2, true);
  blitCase("blit 3->3 copy", true, "copy", p.dest3, p.src3, 0, false);
  // Character fades and animation buffers draw onto 4-byte pixels.
  blitCase("blit 4->4 mode 1", true, "over", p.dest4, p.char4, 1, false);
  Reference mask = pixmanRef("mask");
  compare(
      "paintMask 3 mode 1", true, mask.name,
      [&p] {
        paintMask(p.dest3.s, {0, 0}, p.mask.s, 0x00FF4080u, wholeRect(p.mask.s), 1);
        benchmark::ClobberMemory();
      },
      mask.run, bytesOf(p.dest3.s));
  Reference fill = pixmanRef("fill");
  compare(
      "fillRect 3 mode 0", true, fill.name,
      [&p] {
        fillRect(p.dest3.s, wholeRect(p.dest3.s), 0xFF204080u, 0);
        benchmark::ClobberMemory();
      },
      fill.run, bytesOf(p.dest3.s));
}

// Every remaining mode and pixel-size pair, reported with its ratio but not gated.
void registerOthers() {
  Pictures& p = pics();
  blitCase("blit 4->3 mode 3", false, "multiply", p.dest3, p.char4, 3, false);
  blitCase("blit 4->3 mode 3 span index", false, "multiply", p.dest3, p.char4, 3, true);
  blitCase("blitOpacity 4->3 mode 1 o=128", false, "over", p.dest3, p.char4, 1, false, 128);
  blitCase("blitOpacity 4->3 mode 1 o=128 spans", false, "over", p.dest3, p.char4, 1, true, 128);
  blitCase("blit 3->3 mode 3", false, "multiply", p.dest3, p.src3, 3, false);
  for (int mode = 0; mode <= 4; ++mode) {
    blitCase("blit 3->4 mode " + std::to_string(mode), false, "", p.dest4, p.src3, mode, false);
    // Mode 0 is a plain copy of whole rows, as pixman's SRC is: reported, not gated.
    if (mode != 1)
      blitCase("blit 4->4 mode " + std::to_string(mode), false, mode == 0 ? "src32" : "", p.dest4,
               p.char4, mode, false);
  }
  // This case writes into the same mask picture that the paintMask cases read, so the mask they
  // see depends on whether this case has already run.
  blitCase("blit 4->1 mode 0", false, "", p.mask, p.char4, 0, false);
  for (int mode : {0, 3}) {
    compare(
        "paintMask 3 mode " + std::to_string(mode), false, "",
        [&p, mode] {
          paintMask(p.dest3.s, {0, 0}, p.mask.s, 0x00FF4080u, wholeRect(p.mask.s), mode);
        },
        nullptr, bytesOf(p.dest3.s));
  }
  for (int mode = 0; mode <= 4; ++mode) {
    compare(
        "paintMask 4 mode " + std::to_string(mode), false, "",
        [&p, mode] {
          paintMask(p.dest4.s, {0, 0}, p.mask.s, 0x00FF4080u, wholeRect(p.mask.s), mode);
        },
        nullptr, bytesOf(p.dest4.s));
  }
  struct Fill {
    int bpp, mode;
    uint32_t colour;
  } fills[] = {{3, 1, 0x80204080u}, {3, 3, 0x80204080u}, {4, 0, 0x80204080u}, {4, 1, 0x80204080u},
               {4, 2, 0x80204080u}, {4, 3, 0x80204080u}, {1, 0, 0x80204080u}};
  for (const Fill& f : fills) {
    // Any pixel size other than 3 or 4 falls to the 1-byte mask picture.
    Picture& dest = f.bpp == 3 ? p.dest3 : f.bpp == 4 ? p.dest4 : p.mask;
    compare(
        "fillRect " + std::to_string(f.bpp) + " mode " + std::to_string(f.mode) + " a=128", false,
        "", [&dest, f] { fillRect(dest.s, wholeRect(dest.s), f.colour, f.mode); }, nullptr,
        bytesOf(dest.s));
  }
}

void registerAll() {
  // Prints which row-kernel set was chosen, so the numbers below can be read against it.
  std::printf("row routines: %s\n", rowKernels().name);
  registerGated();
  registerOthers();
}

}  // namespace
}  // namespace pendrelo::bench

using pendrelo::bench::registerAll;
PENDRELO_BENCH_MAIN
