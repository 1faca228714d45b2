// The message window's system buttons: hit test through the window's frame, the state each
// button is drawn in, and what a click does.
#include "screens/system_buttons.h"

#include <gtest/gtest.h>

#include "graphics/graphics_startup.h"
#include "input/skip.h"
#include "support/archive_writer.h"
#include "support/engine_fixture.h"
#include "support/startup_pictures.h"
#include "support/temp_folder.h"
#include "text/message_window.h"
#include "text/text_startup.h"
#include "vm/system_screen.h"

namespace pendrelo {
namespace {

using namespace testing;

// Bottom window (0, 420) with a frame whose top-left 8 x 8 corner is transparent.
class SystemButtons : public ::testing::Test {
 protected:
  // Builds a message window from startup pictures written into the temporary install folder. Layer
  // 0 is an 800 x 180 frame and layer 40 a 320 x 76 solid picture. Scenario 50 with m_skip 0 makes
  // SKIP usable, and window 0 is shown last so every test starts with it visible.
  void SetUp() override {
    t.host.createWindow({});
    e.st.platform.installFolder = dir.path() + "/";
    ASSERT_TRUE(createNamedBuffers(e));
    Bytes frame;
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 800; ++x) {
        // Alpha is 0 in the top-left 8 x 8 corner and where x >= 771 and y >= 23. The window point
        // (776, 30) used below falls in the second area.
        uint8_t alpha = (x < 8 && y < 8) || (x >= 751 + 20 && y >= 23) ? 0 : 255;
        frame.insert(frame.end(), {0x40, 0x20, 0x20, alpha});
      }
    GamePictures pictures;
    pictures.layer[0] = pngOf(800, 180, frame, true);
    pictures.layer[40] = solidPng(320, 76, 0xFF808080);
    writeStartupPictures(dir.path(), pictures);
    ASSERT_TRUE(textStartup(e));
    e.st.vm.currentScenario = 50;
    e.st.persist.config.m_skip = 0;  // every message counts as read: SKIP is enabled
    showWindow(e, 0);
  }
  void TearDown() override { textShutdown(e); }
  // A point 5 pixels inside the button's top-left corner, moved down by the window's top of 420.
  // An id with no place gives a default Point.
  Point at(int id) {
    for (const SystemButtonPlace& p : systemButtonPlaces())
      if (p.id == id) return Point{p.pos.x + 5, 420 + p.pos.y + 5};
    return {};
  }
  void pointTo(int id) {
    e.st.input.mouseX = at(id).x;
    e.st.input.mouseY = at(id).y;
  }

  TempFolder dir;
  TestEngine t;
  Engine& e = t.e();
};

TEST_F(SystemButtons, TheButtonUnderThePointerIsFoundThroughTheFrame) {
  for (int id = 0; id < 8; ++id) EXPECT_EQ(systemButtonAt(e, at(id)), id);
  EXPECT_EQ(systemButtonAt(e, Point{457 - 1, 420 + 30}), -1);  // between the window's edge and SKIP
  EXPECT_EQ(systemButtonAt(e, Point{751 + 25, 420 + 30}), -1);  // the frame is transparent there
  // Once the window is hidden, no button is found, even at a button's own place.
  hideWindow(e, 0);
  EXPECT_EQ(systemButtonAt(e, at(0)), -1);
}

TEST_F(SystemButtons, StatesFollowSkipAutoHoverAndTheStory) {
  EXPECT_EQ(systemButtonState(e, 0), kButtonNormal);
  e.st.input.skip_mode = true;
  EXPECT_EQ(systemButtonState(e, 0), kButtonLit);
  e.st.input.skip_mode = false;
  pointTo(1);
  updateSystemButtons(e);
  EXPECT_EQ(systemButtonState(e, 1), kButtonHover);
  e.st.input.leftDown = true;
  EXPECT_EQ(systemButtonState(e, 1), kButtonLit);
  e.st.input.leftDown = false;
  EXPECT_EQ(systemButtonState(e, 4), kButtonNormal);
  e.st.vm.extrasMode = 1;  // outside the story nothing is saved or loaded
  EXPECT_EQ(systemButtonState(e, 4), kButtonOff);
  EXPECT_EQ(systemButtonState(e, 5), kButtonOff);
  EXPECT_EQ(systemButtonState(e, 3), kButtonOff);  // no current voice
}

TEST_F(SystemButtons, ClicksSwitchSkipAndAutoAndOpenTheScreens) {
  InputState& in = e.st.input;
  pointTo(0);
  EXPECT_TRUE(clickSystemButton(e));
  EXPECT_TRUE(in.skip_mode);
  EXPECT_TRUE(clickSystemButton(e));
  EXPECT_FALSE(in.skip_mode);
  in.skip_mode = true;
  pointTo(1);
  // Clicking AUTO while skipping ends skip and starts auto mode, and a second click ends auto.
  EXPECT_TRUE(clickSystemButton(e));
  EXPECT_FALSE(in.skip_mode);
  EXPECT_TRUE(in.auto_mode);
  EXPECT_TRUE(clickSystemButton(e));
  EXPECT_FALSE(in.auto_mode);

  int opened = -1;
  struct Row {
    int id, block;
  } rows[] = {{4, kSaveScreenBlock}, {5, kLoadScreenBlock}, {6, kConfigScreenBlock}};
  for (const Row& row : rows) {
    // Reset for each row, so the scenario and blockChanged read afterwards come from this click
    // alone.
    e.st.vm.blockChanged = false;
    e.st.vm.currentScenario = 50;
    pointTo(row.id);
    EXPECT_TRUE(clickSystemButton(e));
    opened = e.st.vm.currentScenario;
    EXPECT_EQ(opened, row.block) << row.id;
    EXPECT_TRUE(e.st.vm.blockChanged);
  }
}

TEST_F(SystemButtons, ADisabledButtonSwallowsTheClickAndEndsSkip) {
  InputState& in = e.st.input;
  e.st.vm.extrasMode = 1;
  in.skip_mode = true;
  in.click_flag = true;
  pointTo(4);
  // In extras mode SAVE is off. The click returns false yet still clears click_flag and ends skip,
  // and no screen opens, so the scenario stays 50.
  EXPECT_FALSE(clickSystemButton(e));
  EXPECT_FALSE(in.click_flag);
  EXPECT_FALSE(in.skip_mode);
  EXPECT_EQ(e.st.vm.currentScenario, 50);
}

TEST_F(SystemButtons, VoiceStopsAPlayingVoiceAndPlaysItAgainOtherwise) {
  bool playing = true;
  int replays = 0;
  InputHooks& h = e.st.input.hooks;
  // The hooks stand in for the sound channel: stopping clears playing, and a replay is counted and
  // sets playing again.
  h.channelPlayingOnce = [&](Engine&, int) { return playing; };
  h.stopChannel = [&](Engine&, int) { playing = false; };
  h.replayVoice = [&](Engine&) {
    ++replays;
    playing = true;
  };
  e.st.vm.lastVoice = 3;
  e.st.persist.config.voice = 1;
  // With a last voice and voice config 1, VOICE draws lit. The first click stops the playing
  // voice, and the second, with nothing playing, replays it once.
  EXPECT_EQ(systemButtonState(e, 3), kButtonLit);
  pointTo(3);
  EXPECT_TRUE(clickSystemButton(e));
  EXPECT_FALSE(playing);
  EXPECT_TRUE(clickSystemButton(e));
  EXPECT_EQ(replays, 1);
}

TEST_F(SystemButtons, TooltipEntriesFollowTheSkipSettingAndSkipDisabledButtons) {
  EXPECT_EQ(systemButtonTooltip(e, 0), 42);
  e.st.persist.config.m_skip = 1;
  e.st.vm.currentScenario = 0;  // nothing read here: SKIP is disabled and has no tooltip
  EXPECT_EQ(systemButtonTooltip(e, 0), -1);
  EXPECT_EQ(systemButtonTooltip(e, 1), 45);
  EXPECT_EQ(systemButtonTooltip(e, 1002), 46);
}

}  // namespace
}  // namespace pendrelo
