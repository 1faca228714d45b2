/*
 * Checks how settingsLoad and configLoad fill Config from REGEDIT4 hive files under a temporary
 * home. It covers the defaults on an empty home, per-field range checks that fall back to
 * defaults, the name length limit, the hint bits in scenario word 247, which hive wins the screen
 * mode, and placementLoad's window positions. Hive files on disk are the only state carried from
 * one engine to the next.
 */
#include <gtest/gtest.h>

#include "persist/config_table.h"
#include "persist/persist.h"
#include "persist/system_data_file.h"
#include "platform/registry.h"
#include "support/engine_fixture.h"
#include "support/temp_folder.h"

namespace pendrelo {
namespace {

using testing::homeOptions;
using testing::TempFolder;
using testing::TestEngine;
using testing::writeText;

// Writes a hive file under the Software\QUOR\Pendrelo key of the given root; values must be
// complete lines ending in CRLF.
void writeHive(const std::string& file, const char* root, const std::string& values) {
  writeText(file,
            std::string("REGEDIT4\r\n\r\n[") + root + "\\Software\\QUOR\\Pendrelo]\r\n" + values);
}

TEST(Config, FirstStartWithAnEmptyHomeGivesTheDefaults) {
  TempFolder home;
  writeHive(home / "config/machine.reg", "HKEY_LOCAL_MACHINE", "\"fsmode\"=dword:00000001\r\n");
  TestEngine t("", homeOptions(home.path()));
  Engine& e = t.e();
  settingsLoad(e);
  configLoad(e);
  // At a 1920 by 1080 screen, the placement defaults come out as 560 and 240, as asserted below.
  placementLoad(e, 1920, 1080);
  const Config& c = e.st.persist.config;
  EXPECT_EQ(c.bgmvol, 50);
  EXPECT_EQ(c.bgvvol, 40);
  EXPECT_EQ(c.mastervol, 100);
  EXPECT_EQ(c.voivol, 100);
  EXPECT_EQ(c.sevol, 100);
  EXPECT_EQ(c.speed, 2);
  EXPECT_EQ(c.messwa, 3);
  EXPECT_EQ(c.mouse, 3);
  EXPECT_EQ(c.autolong, 4);
  EXPECT_EQ(c.voicechr, 0xFFFF);
  EXPECT_EQ(c.hint, 0);
  EXPECT_EQ(c.nfcolor, 0);
  for (int32_t v : {c.bgm, c.se, c.voice, c.voice2, c.wwait, c.mouseauto, c.hair, c.mcolkidoku,
                    c.m_skip, c.logo, c.chranti, c.bcgeffect}) {
    EXPECT_EQ(v, 1);
  }
  EXPECT_EQ(c.bgv, 0);
  EXPECT_EQ(c.textDisplay, 0);
  EXPECT_EQ(c.name, "");
  EXPECT_TRUE(e.st.shell.fullScreen);  // as the installer set it
  EXPECT_EQ(c.winxm, 560);
  EXPECT_EQ(c.winym, 240);
  EXPECT_EQ(c.bakwinxm, 560);
  EXPECT_EQ(c.bakwinym, 240);
  EXPECT_EQ(c.winx, 560);
  EXPECT_EQ(c.winy, 240);
  EXPECT_EQ(c.helpsw, 1);
}

// A value out of range reads as its default: 150 and -1 both give mastervol 100 while 0 is kept,
// and bgmvol 100 is kept but 101 gives 50.
TEST(Config, StoredValuesOutOfRangeReadAsTheirDefaults) {
  struct Case {
    const char* value;  // as written in the user hive
    int32_t Config::*member;
    int32_t expected;
  };
  // In the less plain rows, mouse 9 is kept as stored and voicechr 0x12345 keeps its low 16 bits
  // as 0x2345. A string or a three-byte hex(4) value is not read as a dword, so speed keeps 2, and
  // a missing voice2 takes voice's value.
  const Case cases[] = {
      {"\"mastervol\"=dword:00000096", &Config::mastervol, 100},  // 150
      {"\"mastervol\"=dword:ffffffff", &Config::mastervol, 100},  // -1
      {"\"mastervol\"=dword:00000000", &Config::mastervol, 0},
      {"\"bgmvol\"=dword:00000064", &Config::bgmvol, 100},
      {"\"bgmvol\"=dword:00000065", &Config::bgmvol, 50},
      {"\"messwa\"=dword:00000005", &Config::messwa, 3},
      {"\"messwa\"=dword:00000004", &Config::messwa, 4},
      {"\"speed\"=dword:0000000a", &Config::speed, 2},
      {"\"mouse\"=dword:00000009", &Config::mouse, 9},
      {"\"autolong\"=dword:80000000", &Config::autolong, 4},
      {"\"hint\"=dword:00000003", &Config::hint, 0},
      {"\"hint\"=dword:00000002", &Config::hint, 2},
      {"\"voicechr\"=dword:00012345", &Config::voicechr, 0x2345},
      {"\"bgm\"=dword:00000005", &Config::bgm, 1},
      {"\"bgm\"=dword:00000000", &Config::bgm, 0},
      {"\"nfcolor\"=dword:00000002", &Config::nfcolor, 1},
      {"\"speed\"=\"5\"", &Config::speed, 2},  // a string is no dword
      {"\"speed\"=hex(4):05,00,00", &Config::speed, 2},
      {"\"voice\"=dword:00000000", &Config::voice2, 0},  // voice2 follows voice when missing
      {"\"voice\"=dword:00000000\r\n\"voice2\"=dword:00000001", &Config::voice2, 1},
  };
  for (const Case& c : cases) {
    TempFolder home;
    writeHive(home / "config/user.reg", "HKEY_CURRENT_USER", std::string(c.value) + "\r\n");
    TestEngine t("", homeOptions(home.path()));
    settingsLoad(t.e());
    configLoad(t.e());
    EXPECT_EQ(t.e().st.persist.config.*c.member, c.expected) << c.value;
  }
}

TEST(Config, NameOfAtMostNineteenBytes) {
  for (const auto& [stored, expected] :
       {std::pair{"abcdefghijklmnopqrs", "abcdefghijklmnopqrs"},
        std::pair{"abcdefghijklmnopqrst", ""}, std::pair{"", ""}}) {
    TempFolder home;
    writeHive(home / "config/user.reg", "HKEY_CURRENT_USER",
              std::string("\"name\"=\"") + stored + "\"\r\n");
    TestEngine t("", homeOptions(home.path()));
    settingsLoad(t.e());
    configLoad(t.e());
    EXPECT_EQ(t.e().st.persist.config.name, expected) << stored;
  }
}

TEST(Config, HintSetsItsMirrorBits) {
  for (const auto& [hint, bits] : {std::pair{0, 0x00}, std::pair{1, 0x08}, std::pair{2, 0x10}}) {
    TempFolder home;
    writeHive(home / "config/user.reg", "HKEY_CURRENT_USER",
              "\"hint\"=dword:0000000" + std::to_string(hint) + "\r\n");
    TestEngine t("", homeOptions(home.path()));
    // 0xFFE7 sets every bit but 0x18, so the expected word shows hint 1 adding 0x08, hint 2 adding
    // 0x10, and the other bits left untouched.
    t.e().st.vm.scenarioWords[247] = 0xFFE7;
    settingsLoad(t.e());
    configLoad(t.e());
    EXPECT_EQ(t.e().st.vm.scenarioWords[247], 0xFFE7 | bits) << hint;
  }
}

// One start: the installer's values, then the player's choice of screen mode in the session.
bool startFullScreen(const TempFolder& home, uint32_t installCount, int installMode,
                     int chosenMode) {
  // The machine hive is rewritten on each call, while the user hive keeps what the previous call
  // flushed, so the calls form one sequence of starts on the same home.
  writeHive(home / "config/machine.reg", "HKEY_LOCAL_MACHINE",
            "\"instcnt\"=dword:0000000" + std::to_string(installCount) +
                "\r\n\"fsmode\"=dword:0000000" + std::to_string(installMode) + "\r\n");
  TestEngine t("", homeOptions(home.path()));
  settingsLoad(t.e());
  configLoad(t.e());
  const bool started = t.e().st.shell.fullScreen;
  // Stores the player's choice in the user hive and flushes it for the next start.
  regWriteUserDword(t.e(), "fsmode", static_cast<uint32_t>(chosenMode));
  settingsFlush(t.e());
  return started;
}

TEST(Config, RaisedInstallCountMakesTheInstallersScreenModeWinOnce) {
  TempFolder home;
  // Trace: with install count 1 the first start takes fsmode 1 and the player stores 0. The second
  // start, with the count unchanged, takes that 0. Raising the count to 2 makes the installer's 1
  // win again while 0 is stored. The fourth start, count still 2, takes the stored 0 and stores 1,
  // and the last takes that 1 even though the installer now says 0.
  EXPECT_TRUE(startFullScreen(home, 1, 1, 0));   // first start: the installer's choice
  EXPECT_FALSE(startFullScreen(home, 1, 1, 0));  // then the player's
  EXPECT_TRUE(startFullScreen(home, 2, 1, 0));   // re-installed: the installer's once more
  EXPECT_FALSE(startFullScreen(home, 2, 1, 1));
  EXPECT_TRUE(startFullScreen(home, 2, 0, 1));
}

TEST(Config, WithoutAnInstallCountTheUsersModeWinsAndNothingIsWritten) {
  TempFolder home;
  writeHive(home / "config/machine.reg", "HKEY_LOCAL_MACHINE", "\"fsmode\"=dword:00000001\r\n");
  writeHive(home / "config/user.reg", "HKEY_CURRENT_USER", "\"fsmode\"=dword:00000000\r\n");
  TestEngine t("", homeOptions(home.path()));
  settingsLoad(t.e());
  configLoad(t.e());
  EXPECT_FALSE(t.e().st.shell.fullScreen);
  // dirty stays false, so configLoad wrote nothing to the user hive.
  EXPECT_FALSE(t.e().st.platform.userHive.dirty);
}

TEST(Config, PlacementDefaultsFollowTheWindowedPosition) {
  TempFolder home;
  writeHive(home / "config/user.reg", "HKEY_CURRENT_USER",
            "\"winxm\"=dword:ffffff9c\r\n\"winym\"=dword:00000010\r\n\"winy\"=dword:00000020\r\n"
            "\"helpsw\"=dword:00000000\r\n");
  TestEngine t("", homeOptions(home.path()));
  settingsLoad(t.e());
  placementLoad(t.e(), 1024, 768);
  const Config& c = t.e().st.persist.config;
  // bakwinxm and bakwinym take winxm and winym, and winx takes winxm when it is missing, while
  // winy keeps its stored 32.
  EXPECT_EQ(c.winxm, -100);
  EXPECT_EQ(c.winym, 16);
  EXPECT_EQ(c.bakwinxm, -100);
  EXPECT_EQ(c.bakwinym, 16);
  EXPECT_EQ(c.winx, -100);
  EXPECT_EQ(c.winy, 32);
  EXPECT_EQ(c.helpsw, 0);
}

}  // namespace
}  // namespace pendrelo
