/*
 * Drives composition through a TestEngine whose SetUp creates the named buffers and empties the
 * overlay hooks, so only layers a test installs will draw. TearDown releases the graphics. Two
 * helpers read three bytes at a point: at reads from a buffer, and shown reads from the host
 * frame. Bytes come in blue, green, red order, so 0xFF102030 reads back as {0x30, 0x20, 0x10}. The
 * tests cover startup sizes, presenting and painting, overlay order, composition bases, clearing
 * and filling, fast-forward, the colour table, the wait cursor and thumbnails.
 */
#include "graphics/compose.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/buffers.h"
#include "graphics/graphics_startup.h"
#include "graphics/primitives.h"
#include "graphics/thumbnail.h"
#include "support/engine_fixture.h"

namespace pendrelo {
namespace {

using Px = std::vector<uint8_t>;

struct ComposeTest : ::testing::Test {
  testing::TestEngine t;
  Engine& e = t.e();
  GraphicsState& g = e.st.graphics;
  // Composition alone: the other subsystems' layers are taken out, and a test puts in its own.
  void SetUp() override {
    ASSERT_TRUE(createNamedBuffers(e));
    g.overlays = OverlayHooks{};
  }
  void TearDown() override { releaseGraphics(e); }
  Surface buf(int index) { return bufferSurface(g, index); }
  Px at(int index, int x, int y) {
    const uint8_t* p = pixelOf(buf(index), x, y);
    return Px(p, p + 3);
  }
  Px shown(int x, int y) {
    // The host frame is read as 800 pixels of 3 bytes a row, top-down: (x, y) starts at (y * 800 +
    // x) * 3.
    const uint8_t* p = t.host.frame().data() + (static_cast<size_t>(y) * 800 + x) * 3;
    return Px(p, p + 3);
  }
};

TEST_F(ComposeTest, StartupMakesTheNamedBuffers) {
  struct Case {
    int index, w, h;
  } cases[] = {{kMainBuf, 800, 600},    {kBackBuf, 800, 600}, {kVirtualBuf, 800, 600},
               {kAnmBuf, 800, 4800},    {kCgBuf, 800, 600},   {kCgBuf3, 800, 600},
               {kSvListBuf, 1600, 120}, {kSvBuf, 160, 120}};
  for (const Case& c : cases) {
    Surface s = buf(c.index);
    EXPECT_EQ(s.width, c.w) << c.index;
    EXPECT_EQ(s.height, c.h) << c.index;
    EXPECT_EQ(s.bytesPerPixel, 3);
  }
  // The scroll window buffer is not made at startup.
  EXPECT_TRUE(buf(kScrollWindowBuf).empty());
}

TEST_F(ComposeTest, PresentComposesMainIntoVirtualAndPaints) {
  fillRect(buf(kMainBuf), wholeRect(buf(kMainBuf)), 0xFF102030, kModeCopy);
  // The width here is 0, so nothing is composed and (100, 100) stays black.
  presentRect(e, 100, 100, 0, 50, true);
  EXPECT_EQ(at(kVirtualBuf, 100, 100), (Px{0, 0, 0}));
  // This covers x 10 to 39 and y 20 to 59, which the edge checks below trace.
  presentRect(e, 10, 20, 30, 40, true);
  EXPECT_EQ(at(kVirtualBuf, 10, 20), (Px{0x30, 0x20, 0x10}));
  EXPECT_EQ(at(kVirtualBuf, 39, 59), (Px{0x30, 0x20, 0x10}));
  EXPECT_EQ(at(kVirtualBuf, 40, 59), (Px{0, 0, 0}));
  // With the last argument true, the rectangle also reaches the host frame, and only the
  // rectangle: x 9 stays black.
  EXPECT_EQ(shown(10, 20), (Px{0x30, 0x20, 0x10}));
  EXPECT_EQ(shown(9, 20), (Px{0, 0, 0}));
  // While the player views the picture, the window shows mainbuf itself.
  e.st.shell.pictureView = true;
  paintWindow(e, {0, 0, 800, 600});
  EXPECT_EQ(shown(700, 500), (Px{0x30, 0x20, 0x10}));
}

TEST_F(ComposeTest, InterfaceLayersDrawInOrderInsideTheRectangle) {
  std::vector<int> drawOrder;
  // Each layer records its number, then blends the opaque colour 0xFF0000nn over the clip. The
  // last layer drawn, 5, leaves its value in the first byte.
  auto layer = [&drawOrder](uint32_t n) {
    return [&drawOrder, n](Engine&, Surface& target, const Rect& clip) {
      drawOrder.push_back(static_cast<int>(n));
      fillRect(target, clip, 0xFF000000u | n, kModeBlend);
    };
  };
  OverlayHooks& o = g.overlays;
  o.messageWindows = layer(1);
  o.overlayPicture = layer(2);
  o.systemButtons = layer(3);
  o.screenButtons = layer(4);
  o.messageBox = layer(5);
  // The rectangle covers x 5 to 6 only, so (7, 6) stays black.
  presentRect(e, 5, 5, 2, 2, false);
  EXPECT_EQ(drawOrder, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(at(kVirtualBuf, 6, 6), (Px{5, 0, 0}));
  EXPECT_EQ(at(kVirtualBuf, 7, 6), (Px{0, 0, 0}));
  EXPECT_EQ(shown(6, 6), (Px{0, 0, 0}));  // not painted until asked
  // The hooks capture drawOrder by reference, so they are emptied before it goes out of scope.
  g.overlays = OverlayHooks{};
}

TEST_F(ComposeTest, BasesOfTheComposition) {
  Surface target = buf(kCgBuf);
  fillRect(buf(kMainBuf), wholeRect(target), 0xFF646464, kModeCopy);
  fillRect(buf(kBackBuf), wholeRect(target), 0xFFC8C801, kModeCopy);
  // Base -2 with false copies backbuf into the rectangle only: 0xFFC8C801 reads {1, 200, 200}, and
  // (10, 10) stays black.
  composeRect(e, target, -2, false, 0, 0, 10, 10);
  EXPECT_EQ(at(kCgBuf, 9, 9), (Px{1, 200, 200}));
  EXPECT_EQ(at(kCgBuf, 10, 10), (Px{0, 0, 0}));
  composeRect(e, target, -2, true, 0, 0, 10, 10);
  // (100 + 1) / 2 = 50 and (100 + 200) / 2 = 150.
  EXPECT_EQ(at(kCgBuf, 500, 500), (Px{50, 150, 150}));  // the whole target, averaged
  // A colour index as base fills the whole target, not just the 1 x 1 rectangle, as the check at
  // (300, 300) shows.
  composeRect(e, target, 13, false, 0, 0, 1, 1);        // red, full strength
  EXPECT_EQ(at(kCgBuf, 300, 300), (Px{0, 0, 255}));
  composeRect(e, target, 15, true, 0, 0, 1, 1);      // white at 127 over mainbuf's rectangle
  EXPECT_EQ(at(kCgBuf, 0, 0), (Px{176, 176, 176}));  // 100 + floor(155 * 127 / 256)
}

TEST_F(ComposeTest, ClearingAndFilling) {
  fillRect(buf(kMainBuf), wholeRect(buf(kMainBuf)), 0xFFFFFFFF, kModeCopy);
  presentScreen(e);
  fillRect(buf(kBackBuf), wholeRect(buf(kBackBuf)), 0xFFFFFFFF, kModeCopy);
  // Clearing backbuf blacks it and sets screenBlank, but the window keeps the white frame
  // presented from mainbuf.
  clearBuffer(e, kBackBuf);
  EXPECT_TRUE(g.screenBlank);
  EXPECT_EQ(at(kBackBuf, 799, 599), (Px{0, 0, 0}));
  EXPECT_EQ(shown(0, 0), (Px{255, 255, 255}));
  // The flag is dropped so the next check proves that clearing mainbuf sets it again, and blanks
  // the window.
  g.screenBlank = false;
  clearBuffer(e, kMainBuf);
  EXPECT_TRUE(g.screenBlank);
  EXPECT_EQ(shown(0, 0), (Px{0, 0, 0}));

  // right < left: the right edge is left - right.
  fillBufferRect(e, kCgBuf, 10, 10, -20, 12, 0x00332211);
  // The right edge is 10 - (-20) = 30, so columns 10 to 29 are filled. Here the colour is
  // 0x00BBGGRR: 0x11 lands in the third byte.
  EXPECT_EQ(at(kCgBuf, 29, 10), (Px{0x33, 0x22, 0x11}));
  EXPECT_EQ(at(kCgBuf, 30, 10), (Px{0, 0, 0}));
  EXPECT_EQ(at(kCgBuf, 9, 10), (Px{0, 0, 0}));
  // kWindowTarget fills the shown frame directly; 0x000000FF puts 255 in the third byte.
  fillBufferRect(e, kWindowTarget, 0, 0, 4, 4, 0x000000FF);
  EXPECT_EQ(shown(3, 3), (Px{0, 0, 255}));
}

TEST_F(ComposeTest, FastForwardStopsTheScreenHelpersButNotCopyToMain) {
  fillRect(buf(kCgBuf), wholeRect(buf(kCgBuf)), 0xFF0A0B0C, kModeCopy);
  // With fast_forward set, the two screen helpers return false and write nothing, while copyToMain
  // still copies.
  e.st.vm.fast_forward = 1;
  EXPECT_FALSE(showFromBuffer(e, kCgBuf, 0, 0, 10, 10, 0, 0));
  EXPECT_FALSE(copyBuffer(e, kBackBuf, kCgBuf, 0, 0, 10, 10, 0, 0));
  EXPECT_EQ(at(kMainBuf, 0, 0), (Px{0, 0, 0}));
  EXPECT_EQ(at(kBackBuf, 0, 0), (Px{0, 0, 0}));
  EXPECT_TRUE(copyToMain(e, kCgBuf, 0, 0, 10, 10, 0, 0, false));
  EXPECT_EQ(at(kMainBuf, 9, 9), (Px{0x0C, 0x0B, 0x0A}));
  e.st.vm.fast_forward = 0;
  EXPECT_TRUE(showFromBuffer(e, kCgBuf, 20, 0, 5, 5, 20, 0));
  EXPECT_EQ(shown(24, 4), (Px{0x0C, 0x0B, 0x0A}));
}

TEST_F(ComposeTest, ColourTable) {
  EXPECT_EQ(paletteColour(e, 3), paletteColour(e, 23));
  EXPECT_EQ(paletteColour(e, 3), 0x00008080u);
  EXPECT_EQ(paletteColour(e, 9), 0x00F0FBFFu);
  EXPECT_EQ(paletteColour(e, 16), 0x00FF0000u);
  EXPECT_EQ(paletteColour(e, 99), 0u);  // no text colours yet
  // The low and high bytes of the colour swap, and 127 becomes the top byte.
  EXPECT_EQ(gdiToArgb(0x00F0FBFF, 127), 0x7FFFFBF0u);
}

// The cursor sits at 600,500 to 616,516. drawCursor paints it white only while waitCursorOn is
// set, so shown(615, 515) tells whether the cursor is lit.
bool cursorAt(Engine&, Rect& out) {
  out = Rect{600, 500, 616, 516};
  return true;
}
void drawCursor(Engine& e, Surface& target, const Rect& clip) {
  if (e.st.graphics.waitCursorOn) fillRect(target, clip, 0xFFFFFFFF, kModeCopy);
}

TEST_F(ComposeTest, WaitCursorBlinks) {
  waitCursorShow(e, true);
  EXPECT_FALSE(g.waitCursorOn);  // no cursor without a message window that has one
  g.overlays.waitCursorRect = cursorAt;
  g.overlays.messageWindows = drawCursor;
  // Each toggle flips waitCursorOn and repaints the cursor's rectangle, as the two checks of the
  // same pixel show.
  waitCursorToggle(e, true);
  EXPECT_TRUE(g.waitCursorOn);
  EXPECT_EQ(shown(615, 515), (Px{255, 255, 255}));
  waitCursorToggle(e, true);
  EXPECT_FALSE(g.waitCursorOn);
  EXPECT_EQ(shown(615, 515), (Px{0, 0, 0}));
  waitCursorShow(e, false);
  waitCursorReset(e);
  EXPECT_FALSE(g.waitCursorOn);
  g.overlays = OverlayHooks{};
}

TEST_F(ComposeTest, SaveThumbnailAveragesFiveByFiveBlocks) {
  Surface main = buf(kMainBuf);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      uint8_t* p = pixelOf(main, x, y);
      p[0] = static_cast<uint8_t>(x % 5 == 0 ? 255 : 0);      // one column in five: 51
      p[1] = static_cast<uint8_t>(y < 5 ? 200 : 0);           // the first thumbnail row only
      p[2] = static_cast<uint8_t>((x + y) % 5 == 0 ? 3 : 2);  // 11 / 25 rounds to 2
    }
  // Source -1 shrinks mainbuf's 800 x 600 to kSvBuf's 160 x 120, one 5 x 5 block per pixel. The
  // first byte is 5 * 255 / 25 = 51. Source -2 gives black.
  ASSERT_TRUE(makeSaveThumbnail(e, -1, nullptr));
  EXPECT_EQ(at(kSvBuf, 0, 0), (Px{51, 200, 2}));
  EXPECT_EQ(at(kSvBuf, 159, 119), (Px{51, 0, 2}));
  ASSERT_TRUE(makeSaveThumbnail(e, -2, nullptr));
  EXPECT_EQ(at(kSvBuf, 0, 0), (Px{0, 0, 0}));
}

}  // namespace
}  // namespace pendrelo
