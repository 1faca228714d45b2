// The background, overlay and filter commands' guards and state changes.
#include <gtest/gtest.h>

#include "stage/background.h"
#include "stage_fixture.h"
#include "text/message_window.h"

namespace pendrelo {
namespace {

using namespace testing;

// The layer pictures are a half-transparent grey one (55) and an 800x240 strip (70) used as the
// overlay.
class StageCommands : public StageFixture {
 protected:
  void SetUp() override {
    GamePictures p;
    p.event[100] = solidPng(800, 600, 0xFF336699);
    p.layer[55] = solidPng(800, 600, 0x80808080);
    p.layer[70] = solidPng(800, 240, 0xFF112233);
    setUpGame(p);
  }
};

TEST_F(StageCommands, GuardsAndBackgroundCodes) {
  e.st.vm.resume_to_mark = true;
  EXPECT_EQ(cmdBackground(e, ops({100})), 0);
  e.st.vm.resume_to_mark = false;
  e.st.shell.skipRequest = true;
  EXPECT_EQ(cmdBackground(e, ops({100})), 1);
  // Under a skip request, the background command still returns 1 but leaves the background code at
  // 0.
  EXPECT_EQ(e.st.stage.background_code, 0);
  e.st.shell.skipRequest = false;
  EXPECT_EQ(cmdBgSum(e, ops({60, 40})), 1);
  EXPECT_EQ(e.st.stage.background_code, 120);
  EXPECT_EQ(cmdBgFill(e, ops({5, 0})), 1);
  EXPECT_EQ(e.st.stage.background_code, 5);
  // Each new code pushes the one before it into the previous code: 120, then 5.
  EXPECT_EQ(e.st.stage.previous_background_code, 120);
  e.st.input.skipAllWaits = true;
  // With every wait being skipped, this background command returns 0.
  EXPECT_EQ(cmdBgSkipAll(e, ops({100})), 0);
}

TEST_F(StageCommands, FiltersApplyOnceAndEndWithTheNextBackground) {
  EXPECT_EQ(cmdBackground(e, ops({100})), 1);
  cmdFilterGrey(e, ops({}));
  EXPECT_EQ(e.st.stage.filter_grey, 1);
  EXPECT_FALSE(e.st.stage.filter_picture.empty());
  cmdBackground(e, ops({100}));
  // Drawing the next background clears both the grey flag and the filter picture that the grey
  // filter set.
  EXPECT_EQ(e.st.stage.filter_grey, 0);
  EXPECT_TRUE(e.st.stage.filter_picture.empty());
}

TEST_F(StageCommands, OverlayFollowsTheSceneWindowAndItsMark) {
  cmdOverlayShow(e, ops({70}));
  EXPECT_EQ(e.st.stage.overlayNumber, 70);
  EXPECT_FALSE(e.st.stage.overlayHidden);
  EXPECT_EQ(e.st.stage.overlay_picture.height, 240);
  cmdOverlayHide(e, ops({}));
  EXPECT_TRUE(e.st.stage.overlayHidden);
  // Hiding sets the overlay number back to -1, as well as marking the overlay hidden.
  EXPECT_EQ(e.st.stage.overlayNumber, -1);
  e.st.stage.sceneWindow = 2;  // only windows 0 and 1 have the overlay
  cmdOverlayShow(e, ops({70}));
  // With scene window 2, the show is refused and the number stays -1.
  EXPECT_EQ(e.st.stage.overlayNumber, -1);
  e.st.stage.sceneWindow = 0;
  showWindow(e, 0);
  showWindow(e, 1);
  cmdOverlayMode(e, ops({1}));
  EXPECT_TRUE(e.st.stage.overlayInUse);
  // Mode 1 with windows 0 and 1 shown puts the overlay in use. Asking about window -1 then reports
  // it as not visible.
  EXPECT_FALSE(isWindowVisible(e, -1));
}

TEST_F(StageCommands, AfterARefreshTheSameOverlayCanBeShownAgain) {
  struct Row {
    const char* refresh;
    int32_t (*command)(Engine&, const Operands&);
    Operands operands;
  } rows[] = {{"background", cmdBackground, ops({100})},
              {"window refresh (181)", cmdWindowRefresh, ops({0, 0, 0, 0})},
              {"grey filter", cmdFilterGrey, ops({})}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.refresh);
    // Filters are cleared first, so the grey filter from the row before does not carry over.
    filtersOff(e);
    cmdOverlayShow(e, ops({70}));
    ASSERT_FALSE(e.st.stage.overlayHidden);
    row.command(e, row.operands);
    EXPECT_TRUE(e.st.stage.overlayHidden);
    EXPECT_EQ(e.st.stage.overlayNumber, -1);
    // The refresh reset the number to -1, so showing 70 again is not taken as a repeat.
    cmdOverlayShow(e, ops({70}));
    EXPECT_FALSE(e.st.stage.overlayHidden);
    EXPECT_EQ(e.st.stage.overlayNumber, 70);
  }
}

// With screen effects on, the skip-aware backgrounds (22, 25, 47, 49) keep the message windows
// up unless a skip runs; every skip state counts, the held right button only with "mouse" 2.
TEST_F(StageCommands, SkipAwareRefreshHidesTheWindowsInEverySkipState) {
  struct Row {
    const char* state;
    bool skipMode, ctrlSkip, rightHeld;
    int mouse;
    bool hidden;
  } rows[] = {{"no skip", false, false, false, 2, false},
              {"skip mode", true, false, false, 3, true},
              {"Ctrl skip", false, true, false, 3, true},
              {"right button, mouse 2", false, false, true, 2, true},
              {"right button, mouse 3", false, false, true, 3, false}};
  // Screen effects must be on; the skip-aware hiding is tested only in that state.
  e.st.persist.config.bcgeffect = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    InputState& in = e.st.input;
    in.skip_mode = row.skipMode;
    in.ctrl_skip = row.ctrlSkip;
    in.cancel_held = row.rightHeld;
    e.st.persist.config.mouse = row.mouse;
    // Each row starts with window 0 up. The background-sum command (one of the skip-aware
    // backgrounds) then decides whether it goes down.
    showWindow(e, 0);
    cmdBgSum(e, ops({60, 40}));
    EXPECT_EQ(!isWindowVisible(e, 0), row.hidden);
    // Every window is hidden between rows, so each row's result depends only on its own skip
    // state.
    hideWindow(e, -1);
  }
}

}  // namespace
}  // namespace pendrelo
