// The scrolling-display commands: what the stage draws over a display that has been set up, and
// the menus while a display runs.
#include <gtest/gtest.h>

#include "core/menus.h"
#include "graphics/buffers.h"
#include "graphics/graphics_startup.h"
#include "graphics/scroll.h"
#include "stage/background.h"
#include "stage/characters.h"
#include "support/archive_writer.h"
#include "support/engine_fixture.h"
#include "support/startup_pictures.h"
#include "support/temp_folder.h"
#include "vm/opcode_table.h"

namespace pendrelo {
namespace {

using namespace testing;
using Pixel = std::vector<uint8_t>;

constexpr int kTall = 100, kSquare = 30;

// Each line of the tall picture has its own colour: B, G the line's low and high byte, R 7.
Pixel lineColour(int y) {
  return {static_cast<uint8_t>(y & 0xFF), static_cast<uint8_t>(y >> 8), 7};
}

Bytes tallPng(int w, int h) {
  Bytes bgra(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Pixel c = lineColour(y);
      uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
    }
  return pngOf(w, h, bgra, false);
}

Operands ops(std::initializer_list<int32_t> values) {
  Operands o;
  for (int32_t v : values) o.v[static_cast<size_t>(o.count++)] = v;
  return o;
}

class ScrollCommands : public ::testing::Test {
 protected:
  TempFolder dir;
  TestEngine t;
  Engine& e = t.e();
  void SetUp() override {
    e.st.platform.installFolder = dir.path() + "/";
    ASSERT_TRUE(createNamedBuffers(e));
    GamePictures p;
    p.event[kTall] = tallPng(800, 1200);
    p.layer[kSquare] = solidPng(100, 100, 0xFFFF0000u);  // red
    writeStartupPictures(dir.path(), p);
    createMainMenu(e);
  }
  Pixel screenAt(int x, int y) {
    const uint8_t* p = pixelOf(bufferSurface(e.st.graphics, kMainBuf), x, y);
    return {p[0], p[1], p[2]};
  }
};

// The picture scrolled to its lower half (view at line 600): a character placed at line 700 of
// the picture stands 100 lines down the screen, and the background drawn again under it when it
// goes is the view's, not the picture's top.
TEST_F(ScrollCommands, SlotsOverAScrolledBackgroundStandInItsPicture) {
  ASSERT_EQ(cmdScroll(e, ops({kTall, kScrollUp, 0, 0, 0, 4, 0})), 1);
  ASSERT_EQ(e.st.graphics.scroll.offsetY, 600);
  EXPECT_EQ(screenAt(150, 150), lineColour(750));
  CharacterRequest r;
  r.picture = kSquare;
  r.x = 100;
  r.y = 700;
  r.key = 5;
  showCharacter(e, r);
  EXPECT_EQ(screenAt(150, 150), (Pixel{0, 0, 255}));
  EXPECT_EQ(screenAt(150, 99), lineColour(699));
  EXPECT_EQ(slotRect(e, 0).top, 100);
  removeCharacter(e, 5);
  EXPECT_EQ(screenAt(150, 150), lineColour(750));
  // A character within the picture's first screen is out of the view.
  r.y = 100;
  showCharacter(e, r);
  EXPECT_EQ(screenAt(150, 150), lineColour(750));
}

// Every menu item is greyed while a display runs inside its command (seen from the waits of
// the run) and comes back afterwards.
TEST_F(ScrollCommands, EveryMenuItemIsGreyedWhileADisplayRuns) {
  struct Case {
    const char* name;
    int32_t (*command)(Engine&, const Operands&);
    Operands operands;
  } cases[] = {
      {"26", cmdScroll, ops({kTall, kScrollDown, 1, 0, 0, 60, 0})},
      {"28", cmdScrollRect, ops({kTall, 0, 0, 800, 600, kScrollDown, 1, 0, 0, 60, 0})},
      {"109", cmdScrollModal, ops({kTall, 0, 0, 800, 600, kScrollDown, 1, 0, 0, 60, 0})},
      {"41", cmdScrollOver, ops({kSquare, 0, 0, 80, 60, 1, 1, 0, 0, 10, 0})},
      {"29", cmdScrollContinue, ops({kScrollUp, 0, 0, 60, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    static int waits;
    static bool anyEnabled;
    waits = 0;
    anyEnabled = false;
    e.st.input.hooks.animStep = [](Engine& en) {
      ++waits;
      for (const MenuTopItem& top : en.st.shell.menu.bar) anyEnabled = anyEnabled || top.enabled;
      anyEnabled = anyEnabled || en.st.shell.menu.closeEnabled;
    };
    c.command(e, c.operands);
    EXPECT_GT(waits, 0);
    EXPECT_FALSE(anyEnabled);
    EXPECT_TRUE(e.st.shell.menu.closeEnabled);
    EXPECT_TRUE(menuItemEnabled(e, menu::kQuit));  // the End menu is back
  }
}

}  // namespace
}  // namespace pendrelo
