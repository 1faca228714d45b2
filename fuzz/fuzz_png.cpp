// PNG picture entries: any stream decodes or fails cleanly, never reading or writing outside
// the buffers it was given.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/graphics_state.h"
#include "graphics/png_decode.h"
#include "graphics/pool.h"

using namespace pendrelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto state = std::make_unique<GraphicsState>();
  Surface out;
  if (decodePng(*state, data, size, out) == PngStatus::Ok) {
    // Touch every byte of the picture so a short allocation shows.
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < bytesOf(out); ++i) sum = sum + out.pixels[i];
  }
  freePool(*state);
  return 0;
}
