// The preparation and transition commands: what is drawn where, and the rule picture's checks.
#include <gtest/gtest.h>

#include "graphics/compose.h"
#include "stage_fixture.h"

namespace pendrelo {
namespace {

using namespace testing;

// Screen effects are on. There are three event pictures: a blue 800x600 background, a grey rule
// picture of screen size, and a grey 64x64 picture.
class SceneChangeCommands : public StageFixture {
 protected:
  void SetUp() override {
    e.st.persist.config.bcgeffect = 1;
    GamePictures p;
    p.event[100] = solidPng(800, 600, 0xFF336699);
    p.event[101] = solidPng(800, 600, 0xFF808080);  // a grey rule picture
    p.event[102] = solidPng(64, 64, 0xFF808080);    // a rule picture of the wrong size
    setUpGame(p);
  }
};

// Pixels read back in B, G, R order, so 0xFF336699 reads as 0x99, 0x66, 0x33.
const std::vector<uint8_t> kBlue{0x99, 0x66, 0x33}, kBlack{0, 0, 0};

TEST_F(SceneChangeCommands, APreparedBackgroundAppearsOnlyWithTheApply) {
  // While preparing, backgrounds are drawn only to the back buffer. Neither the main buffer nor
  // the screen changes until the apply.
  EXPECT_EQ(cmdPrepare(e, ops({})), 1);
  EXPECT_TRUE(g.preparing);
  cmdBackground(e, ops({100}));
  EXPECT_EQ(at(kBackBuf, 5, 5), kBlue);
  EXPECT_EQ(at(kMainBuf, 5, 5), kBlack);
  EXPECT_EQ(shown(5, 5), kBlack);
  EXPECT_EQ(cmdApply(e, ops({0})), 1);  // index 0: the commit at once
  EXPECT_FALSE(g.preparing || g.scenePending);
  EXPECT_EQ(at(kMainBuf, 5, 5), kBlue);
  EXPECT_EQ(shown(5, 5), kBlue);
}

TEST_F(SceneChangeCommands, AnOutChangeLeavesTheNextSceneToBackbuf) {
  cmdBackground(e, ops({100}));
  // The circle-out leaves a scene pending. Backgrounds drawn after it stay out of sight until the
  // matching circle-in shows them.
  EXPECT_EQ(cmdCircleOut(e, ops({0, 400, 300})), 1);
  EXPECT_TRUE(g.scenePending);
  EXPECT_EQ(shown(400, 300), kBlack);
  cmdBackground(e, ops({100}));
  EXPECT_EQ(shown(400, 300), kBlack);  // drawn out of sight
  EXPECT_EQ(cmdCircleIn(e, ops({0, 400, 300})), 1);
  EXPECT_EQ(shown(400, 300), kBlue);
  EXPECT_FALSE(g.scenePending);
}

TEST_F(SceneChangeCommands, GuardsOfTheTransitionsAndTheShake) {
  // Resuming to a mark makes the fade and the prepare return 0. A skip request lets zoom and shake
  // return 1.
  e.st.vm.resume_to_mark = true;
  EXPECT_EQ(cmdFadeIn(e, ops({1})), 0);
  EXPECT_EQ(cmdPrepare(e, ops({})), 0);
  e.st.vm.resume_to_mark = false;
  e.st.shell.skipRequest = true;
  EXPECT_EQ(cmdZoomIn(e, ops({1, 0, 9, 9, 1})), 1);
  EXPECT_EQ(cmdShake(e, ops({})), 1);
  e.st.shell.skipRequest = false;
  e.st.persist.config.bcgeffect = 0;
  // The host clock is read before the call, to show that the long shake neither waits nor opens a
  // box.
  uint32_t before = t.host.nowMs();
  EXPECT_EQ(cmdShakeLong(e, ops({})), 1);  // nothing at all with effects off
  EXPECT_EQ(t.host.nowMs(), before);
  EXPECT_EQ(t.host.boxes().size(), 0u);
}

TEST_F(SceneChangeCommands, RulePicturesMustBeScreenSized) {
  cmdPrepare(e, ops({}));
  cmdBackground(e, ops({100}));
  EXPECT_EQ(cmdRuleIn(e, ops({101, 0, 0})), 1);
  EXPECT_EQ(shown(400, 300), kBlue);
  // A fade to black comes between the two rule-ins, so the second one starts from a black screen.
  cmdFadeOutBlack(e, ops({0}));
  cmdBackground(e, ops({100}));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(cmdRuleIn(e, ops({102, 0, 1})), 1);  // refused: crossfaded instead
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("rule picture"), std::string::npos);
  EXPECT_EQ(shown(400, 300), kBlue);
  // A refused rule picture only writes to stderr; the run state stays running.
  EXPECT_EQ(e.st.shell.runState, kRunning);
}

}  // namespace
}  // namespace pendrelo
