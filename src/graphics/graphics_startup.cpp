/*
 * Builds the engine's fixed set of named buffers at start-up, and at shutdown tears the graphics
 * state down: the picture cache, the pool, the buffer slots, then the picture decoder's work
 * storage.
 */
#include "graphics/graphics_startup.h"

#include "core/engine.h"
#include "core/reporters.h"
#include "graphics/buffers.h"
#include "graphics/picture_cache.h"
#include "graphics/png_decode.h"
#include "graphics/pool.h"

namespace pendrelo {
namespace {

struct NamedBuffer {
  int index;
  int32_t width, height;
  const char* name;
};
constexpr int kW = host::kPictureWidth, kH = host::kPictureHeight;
// anmbuf is eight screens tall, while svlistbuf and svbuf have fixed small sizes rather than the
// screen's.
constexpr NamedBuffer kStartupBuffers[] = {
    {kMainBuf, kW, kH, "mainbuf"},
    {kBackBuf, kW, kH, "backbuf"},
    {kVirtualBuf, kW, kH, "virtualbuf"},
    {kAnmBuf, kW, 8 * kH, "anmbuf"},
    {kCgBuf, kW, kH, "cgbuf"},
    {kCgBuf3, kW, kH, "cgbuf3"},
    {kSvListBuf, 1600, 120, "svlistbuf"},
    {kSvBuf, 160, 120, "svbuf"},
};

}  // namespace

bool createNamedBuffers(Engine& e) {
  // Opcode 18 before any opcode 17 waits from start-up.
  e.st.input.time_stamp = e.host.nowMs();
  GraphicsState& g = e.st.graphics;
  for (const NamedBuffer& b : kStartupBuffers) {
    // The first buffer that cannot be made stops the loop, so the buffers after it are not
    // created; the fatal report names the failing buffer.
    if (!createBuffer(g, b.width, b.height, b.index))
      return fatalError(e, FatalCode::BufferCreate, b.name) != 0;
  }
  return true;
}

void releaseGraphics(Engine& e) {
  GraphicsState& g = e.st.graphics;
  // The cache is cleared before the pool is freed, because cache entries hold pool surfaces.
  cacheClear(g);
  freePool(g);
  destroyAllBuffers(g);
  releasePictureWork(g);
}

}  // namespace pendrelo
