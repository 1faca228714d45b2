// Reading animation entries: counts, sizes and the layout of the parts in anmbuf.
#include <gtest/gtest.h>

#include "anim/anim_file.h"
#include "anim_fixture.h"

namespace pendrelo {
namespace {

using namespace testing;

// The file stores 70 frame records, but only the first 64 are kept; the parts are still found
// after all 70 records, so the pixel offset is the header plus 70 records plus 4 bytes.
TEST(AnimFile, SeventyFramesKeepSixtyFourAndFindThePartsAfterAllRecords) {
  std::vector<AnimFrame> frames(70, frame(0, 1, 0, 0));
  // Frame 63 is the last one kept, so its hold of 9 shows that the cut falls after it.
  frames[63] = frame(0, 9, 5, 6);
  Bytes data = encodeAnimFile(frames, {solidPart(3, 2, 0x40)});
  AnimFile file;
  ASSERT_EQ(parseAnimFile(data, file), "");
  EXPECT_EQ(file.storedFrames, 70);
  ASSERT_EQ(file.frames.size(), 64u);
  EXPECT_EQ(file.frames[63].holdTicks, 9);
  ASSERT_EQ(file.parts.size(), 1u);
  EXPECT_EQ(file.parts[0].pixelOffset, kAnimHeaderBytes + 70 * kAnimFrameBytes + 4);
}

TEST(AnimFile, DamagedDataIsRefusedWithAReason) {
  const Bytes good = encodeAnimFile({frame(0, 1, 0, 0)}, {solidPart(4, 4, 1)});
  // Each damaged copy starts from the valid file with one byte overwritten: byte 5 holds the part
  // count and byte 4 the frame count.
  auto withByte = [&](size_t at, uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  struct Case {
    const char* name;
    Bytes data;
    const char* why;
  } cases[] = {
      {"header cut", Bytes(good.begin(), good.begin() + 5), "shorter than its header"},
      {"no parts", withByte(5, 0), "part count 0 outside 1-8"},
      {"nine parts", withByte(5, 9), "part count 9 outside 1-8"},
      {"frames past the end", withByte(4, 200), "frame records run past the data"},
      {"pixels cut", Bytes(good.begin(), good.end() - 1), "part 0 pixels run past the data"},
      {"size cut", Bytes(good.begin(), good.begin() + 16), "part 0 has no size"},
      {"wider than the screen", encodeAnimFile({frame(0, 1, 0, 0)}, {solidPart(801, 1, 1)}),
       "part 0 is wider than the screen"},
  };
  // Each case must fail with exactly its reason text; the case name is printed when it does not.
  for (const Case& c : cases) {
    AnimFile file;
    EXPECT_EQ(parseAnimFile(c.data, file), c.why) << c.name;
  }
}

TEST(AnimFile, PartsFillBandsLeftToRightAndStopAtTheBufferEnd) {
  // 300 + 300 fit; the second part's own width decides that the third starts a new band.
  Bytes data = encodeAnimFile({frame(0, 1, 0, 0)},
                              {solidPart(300, 10, 1), solidPart(300, 20, 2), solidPart(50, 5, 3)});
  AnimFile file;
  ASSERT_EQ(parseAnimFile(data, file), "");
  // Placement begins at row 100 of anmbuf: 300 + 300 fill the first band at rows 100 onwards, and
  // the third part goes to row 120.
  std::vector<AnimPart> placed = placeAnimParts(file, 100);
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[0].srcX, 0);
  EXPECT_EQ(placed[0].srcY, 100);
  EXPECT_EQ(placed[1].srcX, 300);
  EXPECT_EQ(placed[1].srcY, 100);
  EXPECT_EQ(placed[2].srcX, 0);
  EXPECT_EQ(placed[2].srcY, 120);
  // Starting 20 rows above the buffer's end leaves too little room, so no part is placed at all.
  EXPECT_TRUE(placeAnimParts(file, kAnmBufHeight - 20).empty());
}

}  // namespace
}  // namespace pendrelo
