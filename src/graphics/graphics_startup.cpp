#include "graphics/graphics_startup.h"

#include "core/engine.h"
#include "core/reporters.h"
#include "graphics/buffers.h"
#include "graphics/picture_cache.h"
#include "graphics/pool.h"

namespace pendrelo {
namespace {

struct NamedBuffer {
  int index;
  int32_t width, height;
  const char* name;
};
constexpr NamedBuffer kStartupBuffers[] = {
    {kMainBuf, 800, 600, "mainbuf"},       {kBackBuf, 800, 600, "backbuf"},
    {kVirtualBuf, 800, 600, "virtualbuf"}, {kAnmBuf, 800, 4800, "anmbuf"},
    {kCgBuf, 800, 600, "cgbuf"},           {kCgBuf3, 800, 600, "cgbuf3"},
    {kSvListBuf, 1600, 120, "svlistbuf"},  {kSvBuf, 160, 120, "svbuf"},
};

}  // namespace

bool createNamedBuffers(Engine& e) {
  // Opcode 18 before any opcode 17 waits from start-up.
  e.st.input.time_stamp = e.host.nowMs();
  GraphicsState& g = e.st.graphics;
  for (const NamedBuffer& b : kStartupBuffers) {
    if (!createBuffer(g, b.width, b.height, b.index)) return fatalError(e, 0, b.name) != 0;
  }
  return true;
}

void releaseGraphics(Engine& e) {
  GraphicsState& g = e.st.graphics;
  cacheClear(g);
  freePool(g);
  destroyAllBuffers(g);
  g.pngCompressed.release();
  g.pngRows.release();
}

}  // namespace pendrelo
