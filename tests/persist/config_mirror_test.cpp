#include <gtest/gtest.h>

#include "persist/persist.h"
#include "platform/registry.h"
#include "support/engine_fixture.h"
#include "support/temp_folder.h"

namespace pendrelo {
namespace {

using testing::homeOptions;
using testing::TempFolder;
using testing::TestEngine;

struct Mirror : ::testing::Test {
  TempFolder home;
  TestEngine t{"", homeOptions(home.path())};
  Engine& e = t.e();
  std::vector<uint16_t>& words = e.st.vm.scenarioWords;
  void SetUp() override {
    settingsLoad(e);
    configLoad(e);
  }
};

TEST_F(Mirror, DefaultsLandInTheirFields) {
  e.st.persist.config.helpsw = 1;
  e.st.shell.fullScreen = true;
  words[246] = 0x1234;  // not part of the mirror
  configMirrorWrite(e);
  EXPECT_EQ(words[247], 0x0104);  // hair, hint 0, logo
  EXPECT_EQ(words[245], 0xF423);  // mouse 3, speed 2, autolong 4, bgm, se, voice2, voice
  EXPECT_EQ(words[244], 0xD964);  // master 100, music 50, mouseauto, helpsw
  EXPECT_EQ(words[243], 0xF264);  // voice 100, effects 100, full screen, effects on
  EXPECT_EQ(words[242], 0xFF83);  // design 3, voicechr clamped to its 9 bits
  EXPECT_EQ(words[241], 0x000E);  // text display off, mcolkidoku, m_skip, wwait
  EXPECT_EQ(words[238], 0x0028);  // background voices 40, switch off
  EXPECT_EQ(words[246], 0x1234);
}

TEST_F(Mirror, ReadBackTakesWhatTheScreenChanged) {
  configMirrorWrite(e);
  words[245] = static_cast<uint16_t>((words[245] & ~0x00F0) | (5 << 4));  // speed 5
  words[244] = static_cast<uint16_t>((words[244] & ~0x007F) | 30);        // master 30
  words[243] |= 0x4000;                                                   // full screen
  words[238] |= 0x4000;                                                   // background voices
  words[247] = static_cast<uint16_t>((words[247] & ~0x0018) | 0x0010);    // hint 2
  EXPECT_TRUE(configMirrorRead(e));
  const Config& c = e.st.persist.config;
  EXPECT_EQ(c.speed, 5);
  EXPECT_EQ(c.mastervol, 30);
  EXPECT_EQ(c.bgv, 1);
  EXPECT_EQ(c.hint, 2);
  EXPECT_EQ(c.voicechr, 0x01FF);
  EXPECT_FALSE(e.st.shell.fullScreen);  // the caller switches the mode
}

TEST_F(Mirror, ValuesBeyondTheirRangeReadBackAsDefaults) {
  configMirrorWrite(e);
  words[245] = static_cast<uint16_t>((words[245] & ~0x0FF0) | (12 << 4) | (15 << 8));
  words[244] = static_cast<uint16_t>((words[244] & ~0x3F80) | (127 << 7));
  words[242] = static_cast<uint16_t>((words[242] & ~0x0007) | 7);
  words[247] |= 0x0018;
  configMirrorRead(e);
  const Config& c = e.st.persist.config;
  EXPECT_EQ(c.speed, 2);
  EXPECT_EQ(c.autolong, 4);
  EXPECT_EQ(c.bgmvol, 50);
  EXPECT_EQ(c.messwa, 3);
  EXPECT_EQ(c.hint, 0);
}

}  // namespace
}  // namespace pendrelo
