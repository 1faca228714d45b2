// The stage tests' engine: a game folder of its own holding the pictures a test asks for and
// the named buffers made; and the small readers the tests share.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "graphics/buffers.h"
#include "graphics/graphics_startup.h"
#include "support/archive_writer.h"
#include "support/engine_fixture.h"
#include "support/startup_pictures.h"
#include "support/temp_folder.h"
#include "vm/opcode_table.h"

namespace pendrelo::testing {

using Pixel = std::vector<uint8_t>;

// Operands of a command called directly, in their order.
inline Operands ops(std::initializer_list<int32_t> values) {
  Operands o;
  for (int32_t v : values) o.v[static_cast<size_t>(o.count++)] = v;
  return o;
}

class StageFixture : public ::testing::Test {
 protected:
  TempFolder dir;
  TestEngine t;
  Engine& e = t.e();
  GraphicsState& g = e.st.graphics;

  // The game folder with these pictures, and the named buffers.
  void setUpGame(const GamePictures& pictures) {
    e.st.platform.installFolder = dir.path() + "/";
    ASSERT_TRUE(createNamedBuffers(e));
    writeStartupPictures(dir.path(), pictures);
  }
  // B, G, R of a pixel of a named buffer, and of what the window shows.
  Pixel at(int buffer, int x, int y) {
    const uint8_t* p = pixelOf(bufferSurface(g, buffer), x, y);
    return {p[0], p[1], p[2]};
  }
  Pixel shown(int x, int y) {
    const uint8_t* p = t.host.frame().data() + (static_cast<size_t>(y) * 800 + x) * 3;
    return {p[0], p[1], p[2]};
  }
};

}  // namespace pendrelo::testing
