// Scene flags: the bits they set, the hint rule, the return target and the end of a replay.
#include <gtest/gtest.h>

#include "graphics/buffers.h"
#include "graphics/graphics_startup.h"
#include "graphics/surface.h"
#include "persist/scene_flags.h"
#include "support/engine_fixture.h"
#include "vm/opcode_table.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

using testing::TestEngine;

struct SceneFlags : ::testing::Test {
  TestEngine t;
  Engine& e = t.e();
  std::vector<uint16_t>& words = e.st.vm.scenarioWords;
  // Reads only the return-target bits of the word that holds them.
  uint16_t returnTarget() const { return words[kReturnTargetWord] & kReturnTargetMask; }
};

TEST_F(SceneFlags, EachFlagIsOneBitOfTheSystemWords) {
  struct Case {
    int flag, word;
    uint16_t bit;
  } cases[] = {{0, 216, 0x0001}, {255, 231, 0x8000}, {142, 224, 0x4000}, {17, 217, 0x0002}};
  for (const Case& c : cases) {
    // Words 216 … 231 are cleared so that only the new flag's bit shows.
    std::fill(words.begin() + 216, words.begin() + 232, uint16_t{0});
    setSceneFlag(e, c.flag);
    EXPECT_EQ(words[static_cast<size_t>(c.word)], c.bit) << c.flag;
    EXPECT_TRUE(sceneFlagSet(e, c.flag));
    // Flags from 160 up return to the scene menu, lower ones return after the replay.
    EXPECT_EQ(returnTarget(), c.flag >= 160 ? kReturnToSceneMenu : kReturnAfterReplay);
  }
  EXPECT_TRUE(e.st.shell.reports.empty());
}

TEST_F(SceneFlags, NumbersOutsideTheRangeAreReportedAndSetNothing) {
  for (int flag : {256, -1, -300}) {
    std::fill(words.begin() + 216, words.end(), uint16_t{0});
    e.st.shell.reports.clear();
    // Bit 0 of word 15 is set so that its clearing by a refused flag can be seen.
    words[15] = 0x0001;
    setSceneFlag(e, flag);
    ASSERT_EQ(e.st.shell.reports.size(), 1u) << flag;
    EXPECT_EQ(e.st.shell.reports[0].text, "シーンフラグエラー");
    for (size_t w = 216; w < 248; ++w) {
      if (w != size_t{kReturnTargetWord}) {
        EXPECT_EQ(words[w], 0) << flag << " word " << w;
      }
    }
    // Even a refused number sets the return target by the same rule: 256 gives the scene menu, -1
    // and -300 the return after the replay.
    EXPECT_EQ(returnTarget(), flag >= 160 ? kReturnToSceneMenu : kReturnAfterReplay);
    EXPECT_EQ(words[15] & 1, 0);
  }
}

TEST_F(SceneFlags, TheFirstLateSceneSwitchesTheHintToItsSecondKind) {
  Config& c = e.st.persist.config;
  c.hint = 0;
  setSceneFlag(e, 200);
  EXPECT_EQ(c.hint, 2);
  // Word 226 holds flags 160 … 175, and it stays clear: switching the hint does not set flag 160.
  EXPECT_EQ(words[226], 0);
  c.hint = 0;
  setSceneFlag(e, 201);
  EXPECT_EQ(c.hint, 2);
  // Once flag 160 (or 142) is set, the player's choice stays.
  setSceneFlag(e, 160);
  c.hint = 1;
  setSceneFlag(e, 161);
  EXPECT_EQ(c.hint, 1);
  // Clearing the flags again shows that flag 142 alone also keeps the player's hint.
  std::fill(words.begin() + 216, words.begin() + 232, uint16_t{0});
  setSceneFlag(e, 142);
  c.hint = 0;
  setSceneFlag(e, 170);
  EXPECT_EQ(c.hint, 0);
}

TEST_F(SceneFlags, AReplayedSceneFadesToBlackAndStopsTheStoryDoesNot) {
  ASSERT_TRUE(createNamedBuffers(e));
  Surface main = bufferSurface(e.st.graphics, kMainBuf);
  auto fillMain = [&] { std::fill(main.pixels, main.pixels + bytesOf(main), uint8_t{0x77}); };
  fillMain();
  // Outside a replay the command returns 1 without a stop or a fade.
  EXPECT_EQ(cmdSceneFlag(e, Operands{{30}, 1}), 1);
  EXPECT_FALSE(e.st.vm.stopRequest);
  EXPECT_EQ(*pixelOf(main, 400, 300), 0x77);

  // Extras mode 2 with the menu off is a replay: each flag fades the main buffer to 0 and requests
  // a stop.
  e.st.vm.extrasMode = 2;
  e.st.vm.menuMode = false;
  for (int flag : {30, 170}) {
    fillMain();
    e.st.vm.stopRequest = false;
    EXPECT_EQ(cmdSceneFlag(e, Operands{{flag}, 1}), 1);
    EXPECT_TRUE(e.st.vm.stopRequest) << flag;
    EXPECT_EQ(*pixelOf(main, 400, 300), 0) << flag;
    EXPECT_EQ(returnTarget(), flag >= 160 ? kReturnToSceneMenu : kReturnAfterReplay);
  }
  // The guards leave everything as it was.
  e.st.vm.stopRequest = false;
  // With resume_to_mark set the command returns 0, sets no flag and requests no stop.
  e.st.vm.resume_to_mark = true;
  EXPECT_EQ(cmdSceneFlag(e, Operands{{40}, 1}), 0);
  EXPECT_FALSE(sceneFlagSet(e, 40));
  EXPECT_FALSE(e.st.vm.stopRequest);
}

}  // namespace
}  // namespace pendrelo
