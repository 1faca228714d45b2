// Character slots: placement, replacing in place, removal, drawing order and blending, the
// preparation buffer, motions, flashes and the filters' passes over slot pictures.
#include <gtest/gtest.h>

#include "graphics/buffers.h"
#include "graphics/graphics_startup.h"
#include "graphics/pool.h"
#include "stage/background.h"
#include "stage/characters.h"
#include "stage/stage_motion.h"
#include "stage_fixture.h"

namespace pendrelo {
namespace {

using namespace testing;

constexpr uint8_t kBgB = 0x99, kBgG = 0x66, kBgR = 0x33;

// A w x h picture of one colour and alpha inside a transparent border of `border` pixels.
Bytes framedPng(int w, int h, int border, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  Bytes px(static_cast<size_t>(w * h * 4), 0);
  for (int y = border; y < h - border; ++y)
    for (int x = border; x < w - border; ++x) {
      uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
      p[0] = b, p[1] = g, p[2] = r, p[3] = a;
    }
  return pngOf(w, h, px, true);
}

CharacterRequest request(int picture, int x, int y, int key) {
  CharacterRequest r;
  r.picture = picture;
  r.x = x;
  r.y = y;
  r.key = key;
  return r;
}

class Characters : public StageFixture {
 protected:
  void SetUp() override {
    e.st.persist.config.bcgeffect = 1;
    GamePictures p;
    p.event[100] = solidPng(800, 600, 0xFF000000u | kBgR << 16 | kBgG << 8 | kBgB);
    p.layer[10] = framedPng(300, 500, 0, 10, 20, 30, 255);
    p.layer[11] = framedPng(300, 500, 0, 40, 50, 60, 255);
    p.layer[12] = framedPng(200, 400, 0, 70, 80, 90, 255);
    p.layer[20] = framedPng(8, 8, 2, 200, 100, 50, 128);  // opaque rectangle (2, 2)-(6, 6)
    p.layer[30] = framedPng(100, 100, 0, 0, 0, 255, 255);
    setUpGame(p);
    showBackground(e, 0, 0, 100, 0, false);
  }
  const StageSlot& slot(int i) { return e.st.stage.slots[static_cast<size_t>(i)]; }
  std::vector<uint8_t> screenAt(int x, int y, int buffer = kMainBuf) {
    Surface s = bufferSurface(e.st.graphics, buffer);
    uint8_t* p = pixelOf(s, x, y);
    return {p[0], p[1], p[2]};
  }
  std::vector<uint8_t> background() { return {kBgB, kBgG, kBgR}; }
};

TEST_F(Characters, AddedSlotsStandByCodeAndStackInOrder) {
  showCharacter(e, request(10, 1, -1, 1));
  ASSERT_EQ(e.st.stage.stage_count, 1);
  EXPECT_EQ(slotPosition(e, 0).x, 250);
  EXPECT_EQ(slotPosition(e, 0).y, 100);
  EXPECT_EQ(slot(0).alpha, 255);
  EXPECT_EQ(slot(0).motionSpeed, -1);
  EXPECT_EQ(screenAt(400, 350), (std::vector<uint8_t>{10, 20, 30}));
  EXPECT_EQ(screenAt(249, 350), background());
  // A second slot overlapping the first is drawn above it.
  showCharacter(e, request(30, 350, 300, 2));
  EXPECT_EQ(screenAt(400, 350), (std::vector<uint8_t>{0, 0, 255}));
  // Showing key 1 again without keeping its place moves it to the top of the stack.
  showCharacter(e, request(11, 1, -1, 1));
  ASSERT_EQ(e.st.stage.stage_count, 2);
  EXPECT_EQ(slot(0).key, 2);
  EXPECT_EQ(slot(1).key, 1);
  EXPECT_EQ(screenAt(400, 350), (std::vector<uint8_t>{40, 50, 60}));
}

TEST_F(Characters, KeepingThePlaceNeedsTheSameSize) {
  showCharacter(e, request(10, 50, 60, 1));
  CharacterRequest keep = request(11, -1, -1, 1);
  keep.keepPlace = true;
  showCharacter(e, keep);
  EXPECT_EQ(slotPosition(e, 0).x, 50);
  EXPECT_EQ(slotPosition(e, 0).y, 60);
  EXPECT_EQ(slot(0).picture, 11);
  EXPECT_EQ(screenAt(50, 60), (std::vector<uint8_t>{40, 50, 60}));
  keep.picture = 12;  // another size: back to code 1
  showCharacter(e, keep);
  EXPECT_EQ(slot(0).x, 1);
  EXPECT_EQ(slot(0).y, -1);
  EXPECT_EQ(screenAt(50, 60), background());  // the old rectangle was redrawn
  // Keeping the place of a key nobody has, or of no key, adds at code 1.
  CharacterRequest stray = request(10, 5, 5, 9);
  stray.keepPlace = true;
  showCharacter(e, stray);
  EXPECT_EQ(slot(1).x, 1);
  EXPECT_EQ(slot(1).y, -1);
}

TEST_F(Characters, RemovalClosesTheTableUp) {
  showCharacter(e, request(30, 0, 0, 1));
  showCharacter(e, request(30, 200, 0, 2));
  showCharacter(e, request(30, 400, 0, 3));
  removeCharacter(e, 2);
  removeCharacter(e, 0);  // keys <= 0 address nothing
  ASSERT_EQ(e.st.stage.stage_count, 2);
  EXPECT_EQ(slot(0).key, 1);
  EXPECT_EQ(slot(1).key, 3);
  EXPECT_EQ(slot(2).key, -1);
  EXPECT_EQ(slot(2).x, -1);
  EXPECT_TRUE(e.st.stage.slotPictures[2].surface.empty());
  EXPECT_EQ(screenAt(250, 50), background());
  EXPECT_EQ(screenAt(450, 50), (std::vector<uint8_t>{0, 0, 255}));
}

TEST_F(Characters, MissingPicturesFallBackToLowerNumbers) {
  showCharacter(e, request(15, 0, 0, 1));  // 15, 14 and 13 do not exist
  ASSERT_EQ(e.st.stage.stage_count, 1);
  EXPECT_EQ(slot(0).width, 200);
  EXPECT_EQ(slot(0).picture, 15);  // the number asked for is what the table keeps
}

TEST_F(Characters, PictureNumbersAddTheOffsetAndTheHintRaise) {
  struct Case {
    int hint, offset;
    bool variant;
    int width;  // of the picture loaded: 10 and 11 are 300 wide, 12 is 200
  } cases[] = {{0, 0, true, 200}, {1, 0, true, 300}, {2, 1, true, 200}, {0, 2, false, 200}};
  for (const Case& c : cases) {
    e.st.persist.config.hint = c.hint;
    CharacterRequest r = request(10, 0, 0, 1);
    r.pictureOffset = c.offset;
    r.hintVariant = c.variant;
    showCharacter(e, r);
    EXPECT_EQ(slot(0).width, c.width) << c.hint << " " << c.offset;
    EXPECT_EQ(slot(0).picture, 10 + c.offset);
    EXPECT_EQ(slot(0).hintVariant, c.variant ? 1 : 0);
  }
}

TEST_F(Characters, HairLayerStaysInTheTableButIsDrawnOnlyWithHairOn) {
  CharacterRequest r = request(30, 0, 0, 1);
  r.kind = 1;
  showCharacter(e, r);
  EXPECT_EQ(e.st.stage.stage_count, 1);
  EXPECT_EQ(screenAt(50, 50), background());
  e.st.persist.config.hair = 1;
  redrawStage(e, stageTarget(e), Rect{0, 0, 800, 600}, true);
  EXPECT_EQ(screenAt(50, 50), (std::vector<uint8_t>{0, 0, 255}));
}

TEST_F(Characters, TranslucentSlotBlendsAtItsOpacity) {
  showCharacter(e, request(20, 10, 10, 1));
  EXPECT_EQ(slotRect(e, 0).left, 12);
  EXPECT_EQ(slotRect(e, 0).right, 16);
  // Picture alpha 128 at slot alpha 255, then at slot alpha 100 (as a fading motion draws it).
  auto lerp = [](int d, int s, int a) { return static_cast<uint8_t>(d + (((s - d) * a) >> 8)); };
  const int src[3] = {200, 100, 50}, bg[3] = {kBgB, kBgG, kBgR};
  for (int opacity : {255, 100}) {
    e.st.stage.slots[0].alpha = static_cast<int16_t>(opacity);
    redrawStage(e, stageTarget(e), Rect{0, 0, 800, 600}, true);
    int a = opacity >= 255 ? 128 : opacity * 128 / 256;
    std::vector<uint8_t> want = {lerp(bg[0], src[0], a), lerp(bg[1], src[1], a),
                                 lerp(bg[2], src[2], a)};
    EXPECT_EQ(screenAt(13, 13), want) << opacity;
    EXPECT_EQ(screenAt(11, 11), background());
  }
  e.st.stage.slots[0].alpha = 0;
  redrawStage(e, stageTarget(e), Rect{0, 0, 800, 600}, true);
  EXPECT_EQ(screenAt(13, 13), background());
}

TEST_F(Characters, WhilePreparingTheStageDrawsIntoBackbufOnly) {
  e.st.graphics.preparing = true;
  showCharacter(e, request(30, 0, 0, 1));
  EXPECT_EQ(screenAt(50, 50, kBackBuf), (std::vector<uint8_t>{0, 0, 255}));
  EXPECT_EQ(screenAt(50, 50, kMainBuf), background());
  e.st.graphics.preparing = false;
  e.st.graphics.scenePending = true;
  showBackground(e, 0, 0, 100, 0, false);  // resets the slots, draws off screen
  EXPECT_EQ(e.st.stage.stage_count, 0);
  EXPECT_EQ(screenAt(50, 50, kBackBuf), background());
}

TEST_F(Characters, ClearingTheStageRemovesKeyedSlotsAndCommits) {
  showCharacter(e, request(30, 0, 0, 1));
  showCharacter(e, request(30, 300, 0, 0));  // anonymous
  clearStage(e, false);
  EXPECT_EQ(e.st.stage.stage_count, 0);
  EXPECT_FALSE(e.st.graphics.preparing);
  EXPECT_EQ(screenAt(50, 50), background());
  for (const StageSlot& s : e.st.stage.slots) EXPECT_EQ(s.key, -1);
}

TEST_F(Characters, MotionCurveFollowsWhereThePictureStartsAndEnds) {
  struct Case {
    int fromCode, toX, toY;
    int curve;
  } cases[] = {
      {1, 6, 9999, 1},  // on screen to just outside on the right: ease in
      {5, 1, 9999, 3},  // from outside on the left onto the screen: ease out
      {1, 100, 50, 2},  // between two points on screen
      {5, 6, 9999, 2},  // off screen to off screen
  };
  for (const Case& c : cases) {
    showCharacter(e, request(12, c.fromCode, -1, 1));
    ASSERT_EQ(setMotion(e, 1, false, c.toX, c.toY, 9, 0), 0);
    EXPECT_EQ(slot(0).motionCurve, c.curve) << c.fromCode << " to " << c.toX;
  }
  EXPECT_EQ(setMotion(e, 7, false, 0, 0, 9, 0), -1);
}

TEST_F(Characters, MotionPositionAtAQuarterOnEachCurve) {
  // From code 3 (x 0, y 200) to (400, 0) over 2000 ms; p hand-worked for e = 500.
  struct Case {
    int curve, p;
  } cases[] = {{1, 73}, {2, 147}, {3, 374}, {0, 250}};
  for (const Case& c : cases) {
    showCharacter(e, request(12, 3, -1, 1));
    ASSERT_EQ(setMotion(e, 1, false, 400, 0, 9, 0), 0);
    e.st.stage.slots[0].motionCurve = static_cast<int16_t>(c.curve);
    evaluateMotion(e, 0, 500, false);
    EXPECT_EQ(slotPosition(e, 0).x, 0 + 400 * c.p / 1000) << c.curve;
    EXPECT_EQ(slotPosition(e, 0).y, 200 - 200 * c.p / 1000) << c.curve;
    EXPECT_EQ(slot(0).motionSpeed, 9);
  }
}

TEST_F(Characters, FadesStepWithProgressAndEndWhereTheyHead) {
  showCharacter(e, request(12, 1, -1, 1));
  setMotion(e, 1, true, 100, 0, 9, 1);
  EXPECT_EQ(slot(0).alpha, 0);
  evaluateMotion(e, 0, 1000, false);  // on screen to on screen: curve 2, p = 500
  EXPECT_EQ(slot(0).alpha, 500 * 1024 / 65536);
  evaluateMotion(e, 0, 2000, false);
  EXPECT_EQ(slot(0).alpha, 255);
  EXPECT_EQ(slot(0).motionSpeed, -1);
  setMotion(e, 1, true, -100, 0, 9, -1);
  evaluateMotion(e, 0, 10, true);  // a skip finishes the motion at once
  EXPECT_EQ(slot(0).alpha, 0);     // faded out, still in the table
  EXPECT_EQ(e.st.stage.stage_count, 1);
  EXPECT_EQ(slotPosition(e, 0).x, 300);
}

TEST_F(Characters, RunningMotionsReachTheirTargetsOrJumpThereOnASkip) {
  showCharacter(e, request(30, 0, 0, 1));
  showCharacter(e, request(30, 0, 200, 2));
  setMotion(e, 1, false, 300, 0, 7, 0);  // 1000 ms
  setMotion(e, 2, true, 0, 100, 5, 0);   // 250 ms
  uint32_t start = e.host.nowMs();
  runMotions(e);
  EXPECT_GE(e.host.nowMs() - start, 1000u);
  EXPECT_EQ(slotPosition(e, 0).x, 300);
  EXPECT_EQ(slotPosition(e, 1).y, 300);
  EXPECT_EQ(screenAt(350, 50), (std::vector<uint8_t>{0, 0, 255}));
  EXPECT_EQ(screenAt(50, 50), background());
  EXPECT_FALSE(e.st.stage.moving);

  setMotion(e, 1, false, 600, 400, 9, 0);
  e.st.input.ctrl_skip = true;
  start = e.host.nowMs();
  runMotions(e);
  EXPECT_LT(e.host.nowMs() - start, 50u);
  EXPECT_EQ(slotPosition(e, 0).x, 600);
  EXPECT_EQ(screenAt(650, 450), (std::vector<uint8_t>{0, 0, 255}));
}

// Over a movie skipping does not pass the stage's time: motions and flashes run it whole.
TEST_F(Characters, OverAMovieSkippingLeavesMotionsAndFlashesTheirTime) {
  showCharacter(e, request(30, 0, 0, 1));
  e.st.movie.moviePlaying = true;
  e.st.input.ctrl_skip = true;
  setMotion(e, 1, false, 300, 0, 5, 0);  // 250 ms
  uint32_t start = e.host.nowMs();
  runMotions(e);
  EXPECT_GE(e.host.nowMs() - start, 250u);
  EXPECT_EQ(slotPosition(e, 0).x, 300);
  start = e.host.nowMs();
  flashCharacter(e, 1, 1);
  EXPECT_GE(e.host.nowMs() - start, 700u);
}

TEST_F(Characters, FlashEndsWithTheSlotsOwnPicture) {
  showCharacter(e, request(30, 0, 0, 1));
  const uint8_t* own = e.st.stage.slotPictures[0].surface.pixels;
  uint32_t start = e.host.nowMs();
  flashCharacter(e, 1, 1);
  EXPECT_GE(e.host.nowMs() - start, 700u);  // seven waits of a tenth
  EXPECT_EQ(e.st.stage.slotPictures[0].surface.pixels, own);
  EXPECT_EQ(screenAt(50, 50), (std::vector<uint8_t>{0, 0, 255}));
}

TEST_F(Characters, FiltersAndTintReachSlotPicturesOverTheirOpaqueRectangle) {
  showCharacter(e, request(20, 0, 0, 1));
  setFilterInverse(e);
  const Surface& p = e.st.stage.slotPictures[0].surface;
  EXPECT_EQ(pixelOf(p, 3, 3)[0], 255 - 200);
  EXPECT_EQ(pixelOf(p, 0, 0)[0], 0);  // outside the opaque rectangle: untouched
  // A picture loaded while the filter is on gets the pass too.
  showCharacter(e, request(20, 0, 0, 2));
  EXPECT_EQ(pixelOf(e.st.stage.slotPictures[1].surface, 3, 3)[0], 255 - 200);
  setStageTint(e, 2);
  EXPECT_EQ(e.st.stage.stage_tint, 2);
  EXPECT_NE(pixelOf(e.st.stage.slotPictures[1].surface, 3, 3)[0], 255 - 200);
}

TEST_F(Characters, CommandsHandTheirOperandsOn) {
  EXPECT_EQ(cmdLayerXY(e, ops({30, 100, 120, 4})), 1);
  EXPECT_EQ(slotPosition(e, 0).x, 100);
  EXPECT_EQ(slot(0).key, 4);
  EXPECT_EQ(cmdLayerAtCode(e, ops({12, 2, 5})), 1);
  EXPECT_EQ(slotPosition(e, 1).x, 500);
  EXPECT_EQ(cmdLayerLastKey(e, ops({30, 0, 0, 1, 2, 3, 4, 5, 6})), 1);
  EXPECT_EQ(slot(2).key, 6);
  EXPECT_EQ(cmdLayerRemove(e, ops({4, 0})), 1);
  EXPECT_EQ(e.st.stage.stage_count, 2);
  EXPECT_EQ(cmdLayerRemove(e, ops({0, 0})), 1);  // key 0: the whole stage
  EXPECT_EQ(e.st.stage.stage_count, 0);
  // With effects off the bounce draws nothing at all, and the blur-in shows at once.
  e.st.persist.config.bcgeffect = 0;
  EXPECT_EQ(cmdLayerBounce(e, ops({30, 1, 10, 0, 5})), 1);
  EXPECT_EQ(e.st.stage.stage_count, 0);
  uint32_t start = e.host.nowMs();
  EXPECT_EQ(cmdLayerBlurIn(e, ops({30, 1, 1, 5})), 1);
  EXPECT_LT(e.host.nowMs() - start, 50u);
  EXPECT_EQ(e.st.stage.stage_count, 1);
  // Guards: R gives 0, K gives 1, and the flash gives 0 under either.
  e.st.vm.resume_to_mark = true;
  EXPECT_EQ(cmdLayerXY(e, ops({30, 0, 0, 2})), 0);
  e.st.vm.resume_to_mark = false;
  e.st.shell.skipRequest = true;
  EXPECT_EQ(cmdLayerXY(e, ops({30, 0, 0, 2})), 1);
  EXPECT_EQ(cmdLayerFlash(e, ops({1, 1})), 0);
  EXPECT_EQ(e.st.stage.stage_count, 1);
}

TEST_F(Characters, MovesShowThePictureThenRunToTheTarget) {
  // 223: to a position code (y 9999), speed 4 + 5 = 2000 ms.
  EXPECT_EQ(cmdMoveTo(e, ops({12, 3, 3, 9999, 4, 0})), 1);
  EXPECT_EQ(slot(0).x, 3);
  EXPECT_EQ(slot(0).y, -1);
  EXPECT_EQ(slot(0).motionSpeed, -1);
  // 224 with effects off puts the picture straight at the target it works out.
  e.st.persist.config.bcgeffect = 0;
  uint32_t start = e.host.nowMs();
  EXPECT_EQ(cmdMoveBy(e, ops({12, 3, 100, 0, 4, 0})), 1);
  EXPECT_LT(e.host.nowMs() - start, 50u);
  EXPECT_EQ(slotPosition(e, 0).x, 100);
  EXPECT_EQ(slot(0).motionSpeed, -1);
  // While a scene change is being prepared, motions wait for it.
  e.st.persist.config.bcgeffect = 1;
  e.st.graphics.preparing = true;
  EXPECT_EQ(cmdLayerMoveX(e, ops({12, 0, 3, 1, 4, 0})), 1);
  EXPECT_EQ(slot(0).motionSpeed, 9);
  // ... and run once the scene is shown.
  start = e.host.nowMs();
  EXPECT_EQ(cmdApply(e, ops({0})), 1);
  EXPECT_GE(e.host.nowMs() - start, 2000u);
  EXPECT_EQ(slot(0).motionSpeed, -1);
  EXPECT_EQ(slot(0).x, 1);
}

TEST_F(Characters, BlurInTakesItsTimeAndEndsSharp) {
  CharacterRequest r = request(20, 0, 0, 1);
  r.fade = 1;  // 700 ms
  uint32_t start = e.host.nowMs();
  showCharacter(e, r);
  uint32_t took = e.host.nowMs() - start;
  EXPECT_GE(took, 700u);
  EXPECT_LT(took, 800u);
  const Surface& p = e.st.stage.slotPictures[0].surface;
  EXPECT_EQ(pixelOf(p, 0, 0)[3], 0);  // the blur spread no alpha into the border at the end
  EXPECT_EQ(pixelOf(p, 3, 3)[0], 200);
  EXPECT_EQ(pixelOf(p, 3, 3)[3], 128);
  // A skip shows the picture at once.
  e.st.input.ctrl_skip = true;
  start = e.host.nowMs();
  r.key = 2;
  showCharacter(e, r);
  EXPECT_LT(e.host.nowMs() - start, 20u);
  EXPECT_EQ(pixelOf(e.st.stage.slotPictures[1].surface, 3, 3)[0], 200);
}

TEST_F(Characters, StampedAndDeferredPicturesAreNotPresented) {
  CharacterRequest stamp = request(30, 100, 100, 0);
  stamp.kind = 2;
  stamp.blend = 0;
  e.st.persist.config.hair = 1;
  showCharacter(e, stamp);
  EXPECT_EQ(screenAt(150, 150), background());
  EXPECT_EQ(screenAt(150, 150, kCgBuf), (std::vector<uint8_t>{0, 0, 255}));
  // While a scene change waits for its commit the stamp goes into backbuf as well.
  e.st.graphics.scenePending = true;
  stamp.x = 400;
  showCharacter(e, stamp);
  EXPECT_EQ(screenAt(450, 150, kBackBuf), (std::vector<uint8_t>{0, 0, 255}));
  e.st.graphics.scenePending = false;
  CharacterRequest later = request(30, 600, 0, 0);
  later.deferral = 2;
  showCharacter(e, later);
  EXPECT_EQ(screenAt(650, 50), background());
  EXPECT_EQ(e.st.stage.stage_count, 3);
  EXPECT_EQ(e.st.input.choice.boxState, 2);  // no box held: nothing to mark
  // A choice box taken off the screen but still held is marked to be drawn again.
  e.st.input.choice.image.assign(12, 0);
  later.x = 700;
  showCharacter(e, later);
  EXPECT_EQ(e.st.input.choice.boxState, 0);
  redrawStage(e, stageTarget(e), Rect{0, 0, 800, 600}, true);  // later redraws draw them all
  EXPECT_EQ(screenAt(650, 50), (std::vector<uint8_t>{0, 0, 255}));
  EXPECT_EQ(screenAt(150, 150), (std::vector<uint8_t>{0, 0, 255}));
}

TEST_F(Characters, ReloadingPicturesAfterARestoreFallsBackLikeLoading) {
  showCharacter(e, request(30, 0, 0, 1));
  showCharacter(e, request(12, 1, -1, 2));
  e.st.stage.slots[0].picture = 35;  // as if a save named a picture this game lacks…
  releaseSurface(e, e.st.stage.slotPictures[0].surface);
  releaseSurface(e, e.st.stage.slotPictures[1].surface);
  reloadSlotPictures(e);
  ASSERT_EQ(e.st.stage.stage_count, 2);  // …it falls back to the highest lower number
  EXPECT_EQ(e.st.stage.slotPictures[0].surface.width, 100);
  EXPECT_EQ(e.st.stage.slotPictures[1].surface.width, 200);
  EXPECT_EQ(slotRect(e, 1).left, 300);
}

TEST_F(Characters, ScreenFlashShowsTheColourThenThePictureAgain) {
  showCharacter(e, request(30, 0, 0, 1));
  uint32_t start = e.host.nowMs();
  EXPECT_EQ(cmdFlashScreen(e, ops({15})), 1);
  EXPECT_GE(e.host.nowMs() - start, 100u);
  EXPECT_EQ(screenAt(50, 50), (std::vector<uint8_t>{0, 0, 255}));
  EXPECT_EQ(screenAt(500, 500), background());
}

}  // namespace
}  // namespace pendrelo
