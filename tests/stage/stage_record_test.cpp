// The stage's part of a saved game: the look it stores, and a restore that brings the scene
// back in that look (a pending change, a half change, a plain crossfade), with the tint of the
// slot pictures; and the rebuild when a fast-forward stops.
#include <gtest/gtest.h>

#include "base/le_span.h"
#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/graphics_startup.h"
#include "graphics/primitives.h"
#include "graphics/transition.h"
#include "stage/background.h"
#include "stage/characters.h"
#include "stage/stage_record.h"
#include "stage_fixture.h"

namespace pendrelo {
namespace {

using namespace testing;

constexpr size_t kRecordBytes = 32648;
constexpr size_t kScreenLookAt = 1210, kTintAt = 1212, kFadeColourAt = 1214;
constexpr int kWhite = 15;
const Pixel kRecordBlue{0x99, 0x66, 0x33}, kWhitePixel{255, 255, 255};

class StageRecordTest : public StageFixture {
 protected:
  std::vector<uint8_t> record = std::vector<uint8_t>(kRecordBytes);
  void SetUp() override {
    e.st.persist.config.bcgeffect = 1;
    GamePictures p;
    p.event[100] = solidPng(800, 600, 0xFF336699);
    p.layer[30] = solidPng(100, 100, 0xFFFF0000);
    setUpGame(p);
    showBackground(e, 0, 0, 100, 0, false);
  }
  // The live stage forgets everything the record holds, as a load from the title would.
  void forgetStage() {
    releaseStage(e);
    Surface main = bufferSurface(g, kMainBuf);
    fillRect(main, wholeRect(main), 0xFF000000, kModeCopy);
    g.scenePending = g.lastChangeHalf = false;
    g.lastFadeColour = -1;
    e.st.stage.stage_tint = 0;
  }
};

TEST_F(StageRecordTest, TheScreenLookIsTheFirstThatHolds) {
  struct Case {
    const char* why;
    bool screen, inverse, grey, half, pending;
    int look;
  };
  const Case cases[] = {
      {"plain", false, false, false, false, false, 0},
      {"a change pending", false, false, false, false, true, 1},
      {"a half change over a pending one", false, false, false, true, true, 2},
      {"the grey filter over a half change", false, false, true, true, false, 3},
      {"the inverse filter with a pending change", false, true, false, false, true, 4},
      {"the screen filter over the others", true, true, true, true, true, 5},
  };
  for (const Case& c : cases) {
    StageState& s = e.st.stage;
    s.filter_screen = c.screen;
    s.filter_inverse = c.inverse;
    s.filter_grey = c.grey;
    g.lastChangeHalf = c.half;
    g.scenePending = c.pending;
    stageCapture(e, record);
    EXPECT_EQ(getI16(record, kScreenLookAt), c.look) << c.why;
  }
}

// A save made after a half fade-out to white comes back half white, the scene still pending and
// the slot pictures tinted as they were.
TEST_F(StageRecordTest, AHalfFadeToWhiteComesBackHalfWhiteWithItsTint) {
  CharacterRequest r;
  r.picture = 30;
  r.x = 0;
  r.y = 0;
  r.key = 1;
  showCharacter(e, r);
  setStageTint(e, 1);
  const Pixel tintedSlot = at(kMainBuf, 50, 50);
  ASSERT_NE(tintedSlot, (Pixel{0, 0, 255}));
  fadeOut(e, 0, true, kWhite);
  const Pixel halfWhite{255, 0x66 + 127, 0x33 + 127};
  ASSERT_EQ(at(kMainBuf, 400, 300), halfWhite);
  stageCapture(e, record);
  EXPECT_EQ(getI16(record, kScreenLookAt), 2);
  EXPECT_EQ(getI16(record, kTintAt), 1);
  EXPECT_EQ(getI16(record, kFadeColourAt), kWhite);

  forgetStage();
  ASSERT_TRUE(stageRestore(e, record));
  EXPECT_TRUE(g.scenePending);
  EXPECT_TRUE(g.lastChangeHalf);
  EXPECT_EQ(g.lastFadeColour, kWhite);
  EXPECT_EQ(e.st.stage.stage_tint, 1);
  EXPECT_EQ(at(kMainBuf, 400, 300), halfWhite);
  EXPECT_EQ(shown(400, 300), halfWhite);
  EXPECT_EQ(at(kBackBuf, 400, 300), kRecordBlue);
  EXPECT_EQ(at(kBackBuf, 50, 50), tintedSlot);
  EXPECT_TRUE(e.st.vm.resume_to_mark);
}

// A save made while a change to white waited for its scene shows white, the scene prepared.
TEST_F(StageRecordTest, APendingChangeComesBackAsItsColourWithTheScenePrepared) {
  fadeOut(e, 0, false, kWhite);
  stageCapture(e, record);
  EXPECT_EQ(getI16(record, kScreenLookAt), 1);
  forgetStage();
  ASSERT_TRUE(stageRestore(e, record));
  EXPECT_TRUE(g.scenePending);
  EXPECT_EQ(shown(400, 300), kWhitePixel);
  EXPECT_EQ(at(kBackBuf, 400, 300), kRecordBlue);
}

// A plain scene crosses over from the screen as it was in the short crossfade.
TEST_F(StageRecordTest, APlainSceneCrossesOverToTheScreen) {
  stageCapture(e, record);
  forgetStage();
  presentScreen(e);
  const uint32_t start = e.host.nowMs();
  ASSERT_TRUE(stageRestore(e, record));
  EXPECT_GE(e.host.nowMs() - start, 200u);
  EXPECT_FALSE(g.preparing || g.scenePending);
  EXPECT_EQ(at(kMainBuf, 400, 300), kRecordBlue);
  EXPECT_EQ(shown(400, 300), kRecordBlue);
}

// The screen a fast-forward did not draw is built when the scenario stops it.
TEST_F(StageRecordTest, StoppingAFastForwardRebuildsTheScreen) {
  e.st.vm.fast_forward = 1;
  Surface main = bufferSurface(g, kMainBuf);
  fillRect(main, wholeRect(main), 0xFF000000, kModeCopy);
  presentScreen(e);
  Operands none;
  EXPECT_EQ(cmdFastForwardStop(e, none), 1);
  EXPECT_EQ(e.st.vm.fast_forward, 0);
  EXPECT_EQ(shown(400, 300), kRecordBlue);
  EXPECT_EQ(e.st.stage.background_code, 120);
  EXPECT_FALSE(e.st.vm.resume_to_mark);  // the commands after it run
}

}  // namespace
}  // namespace pendrelo
