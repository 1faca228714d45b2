// A whole frame as the player sees it — mainbuf composed with a message window into virtualbuf
// and presented — and the decoding of an 800 x 600 picture, each beside a reference measured in
// the same iterations: memcpy of the screen bytes, and libpng's own simplified decoder writing
// into a plain buffer.
#include <png.h>

#include <memory>

#include "core/engine.h"
#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/graphics_startup.h"
#include "graphics/png_decode.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "graphics/span_index.h"
#include "graphics_bench_support.h"
#include "host/headless/headless_host.h"

namespace pendrelo::bench {
namespace {

// A message window: an 800 x 200 frame picture and a text layer of the same size.
struct MessageWindowLayers {
  Picture frame{kW, 200, 4}, text{kW, 200, 4};
  MessageWindowLayers() {
    fillCharacterLike(frame, 11);
    for (size_t i = 3; i < frame.bytes.size(); i += 4) frame.bytes[i] = 160;  // translucent
    fillCharacterLike(text, 12);
    for (size_t i = 3; i < text.bytes.size(); i += 4)
      text.bytes[i] = (i / 4) % 7 == 0 ? 255 : 0;  // sparse glyph pixels
  }
};
MessageWindowLayers& layers() {
  static MessageWindowLayers m;
  return m;
}

void drawMessageWindow(Engine& e, Surface& target, const Rect& clip) {
  drawLayer(e.st.graphics, target, layers().frame.s, {0, 400}, clip);
  drawLayer(e.st.graphics, target, layers().text.s, {0, 400}, clip);
}

struct FrameRig {
  host::HeadlessHost host{host::InputScript{}, ""};
  std::unique_ptr<Engine> engine = std::make_unique<Engine>(host, RunOptions{});
  FrameRig() {
    createNamedBuffers(*engine);
    Picture scene(kW, kH, 3);
    fillRandom(scene, 9);
    Surface main = bufferSurface(engine->st.graphics, kMainBuf);
    blit(main, {0, 0}, scene.s, wholeRect(scene.s), kModeCopy);
    engine->st.graphics.overlays.messageWindows = drawMessageWindow;
  }
};

std::vector<uint8_t> encodePng(const Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = p.s.width;
  image.height = p.s.height;
  image.format = PNG_FORMAT_BGRA;
  // A negative row stride tells libpng the rows are bottom-up from the start of the block.
  const uint8_t* top = p.s.pixels;
  png_alloc_size_t size = 0;
  png_image_write_get_memory_size(image, size, 0, top, -static_cast<png_int_32>(strideOf(p.s)),
                                  nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, top,
                            -static_cast<png_int_32>(strideOf(p.s)), nullptr);
  out.resize(size);
  return out;
}

void registerAll() {
  static FrameRig rig;
  Engine& e = *rig.engine;
  compare(
      "compose and present 800x600 with a message window", false, "", [&e] { presentScreen(e); },
      nullptr, kW * kH * 3);

  // A smooth picture with a little grain, as drawn pictures are, and a character's alpha.
  static Picture picture(kW, kH, 4);
  fillCharacterLike(picture, 21);
  std::mt19937 grain(5);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* px = pixelOf(picture.s, x, y);
      px[0] = static_cast<uint8_t>(x / 4 + grain() % 4);
      px[1] = static_cast<uint8_t>(y / 3 + grain() % 4);
      px[2] = static_cast<uint8_t>((x + y) / 6 + grain() % 4);
    }
  static std::vector<uint8_t> png = encodePng(picture);
  static std::unique_ptr<GraphicsState> state = std::make_unique<GraphicsState>();
  static std::vector<uint8_t> plain(kW * kH * 4);
  compare(
      "decode PNG 800x600 RGBA", false, "libpng simplified read into a plain buffer",
      [] {
        Surface out;
        decodePng(*state, png.data(), png.size(), out);
        releaseSurface(*state, out);
      },
      [] {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, plain.data(), 0, nullptr);
      },
      kW * kH * 4);
  std::printf("PNG stream: %zu bytes\n", png.size());
}

}  // namespace
}  // namespace pendrelo::bench

using pendrelo::bench::registerAll;
PENDRELO_BENCH_MAIN
