/*
 * Tests how the engine finds its installation, its documents folder and its settings. Each engine
 * test builds a TestEngine over a temporary home, loads the hives from that home with
 * settingsLoad, then calls installationSetup or a registry helper and checks the platform state.
 * An installation can come from the game option, from the install key of the machine hive, or from
 * a scenario archive in the current folder, and each installation test supplies exactly one of
 * these. findFileNoCase and documentsFolder are checked directly against real files and
 * environment variables.
 */
#include "platform/folders.h"

#include "host/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "platform/registry.h"
#include "support/engine_fixture.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace pendrelo {
namespace {

using testing::homeOptions;
using testing::TempFolder;
using testing::TestEngine;
using testing::writeText;

// Writes a machine hive whose only key is the install key; the caller's body supplies the value
// lines, which follow the header's CRLF line ends.
void writeMachineHive(const TempFolder& home, const std::string& installKeyBody) {
  writeText(home / "config/machine.reg",
            "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUOR\\Pendrelo\\install]\r\n" +
                installKeyBody);
}

// No hive file exists here: the game option alone gives both folders, each with a slash added, and
// install type 2.
TEST(Installation, GameOptionStandsForAFullEntry) {
  TempFolder home;
  TestEngine t("", homeOptions(home.path()));
  t.e().options.gameFolder = "/games/sorvane";
  settingsLoad(t.e());
  ASSERT_TRUE(installationSetup(t.e()));
  EXPECT_EQ(t.e().st.platform.installFolder, "/games/sorvane/");
  EXPECT_EQ(t.e().st.platform.secondaryFolder, "/games/sorvane/");
  EXPECT_EQ(t.e().st.platform.installType, 2);
}

TEST(Installation, EntryOfTheMachineHive) {
  struct Case {
    std::string body;
    bool found;
    std::string install, secondary;
    int type;
  };
  // Only set values 0 and 1 make an installation: 1 takes the secondary folder from cur, 0 uses
  // the current folder with a slash added; set 3, a string set or a missing dir gives none and
  // type -1.
  const Case cases[] = {
      {"\"dir\"=\"/opt/s\"\r\n\"cur\"=\"/media/cd/\"\r\n\"set\"=dword:00000001\r\n", true,
       "/opt/s/", "/media/cd/", 1},
      {"\"dir\"=\"/opt/s/\"\r\n\"set\"=dword:00000000\r\n", true, "/opt/s/", "/work/cur/", 0},
      {"\"dir\"=\"/opt/s\"\r\n\"set\"=dword:00000003\r\n", false, "", "", -1},
      {"\"dir\"=\"/opt/s\"\r\n\"set\"=\"2\"\r\n", false, "", "", -1},
      {"\"set\"=dword:00000002\r\n", false, "", "", -1},
  };
  for (const Case& c : cases) {
    TempFolder home;
    writeMachineHive(home, c.body);
    TestEngine t("", homeOptions(home.path()));
    t.e().st.shell.currentFolder = "/work/cur";
    settingsLoad(t.e());
    EXPECT_EQ(installationSetup(t.e()), c.found) << c.body;
    EXPECT_EQ(t.e().st.platform.installType, c.type) << c.body;
    // After a failed lookup only the type is compared; the folders are left unchecked.
    if (!c.found) continue;
    EXPECT_EQ(t.e().st.platform.installFolder, c.install) << c.body;
    EXPECT_EQ(t.e().st.platform.secondaryFolder, c.secondary) << c.body;
  }
}

TEST(Installation, CurrentFolderWithTheScenarioArchive) {
  TempFolder home, game;
  TestEngine t("", homeOptions(home.path()));
  t.e().st.shell.currentFolder = game.path();
  settingsLoad(t.e());
  // Without SALL.SNL the folder is no installation; the same engine then succeeds once the file
  // exists, so a failed setup can be run again.
  EXPECT_FALSE(installationSetup(t.e()));
  writeText(game / "SALL.SNL", "x");
  EXPECT_TRUE(installationSetup(t.e()));
  EXPECT_EQ(t.e().st.platform.installFolder, game.path() + "/");
  EXPECT_EQ(t.e().st.platform.installType, 2);
}

TEST(Folders, FindFileIgnoresCase) {
  TempFolder dir;
  writeText(dir / "Gall1.DAT", "x");
  writeText(dir / "sall.snl", "x");
  writeText(dir / "SALL.SNL", "x");
  // A case-blind match returns the path with the file's own spelling.
  EXPECT_EQ(host::findFileNoCase(dir.path(), "gall1.dat"), dir / "Gall1.DAT");
  EXPECT_EQ(host::findFileNoCase(dir.path(), "SALL.SNL"), dir / "SALL.SNL");  // exact first
  // A missing file and a missing folder both give an empty string.
  EXPECT_EQ(host::findFileNoCase(dir.path(), "gall2.dat"), "");
  EXPECT_EQ(host::findFileNoCase(dir / "none", "gall1.dat"), "");
}

TEST(Folders, DocumentsFolder) {
  using testing::ScopedEnv;
  RunOptions options;
  options.homeFolder = "/h";
  // A home option wins over the environment and just has Documents appended.
  EXPECT_EQ(documentsFolder(options), "/h/Documents");
  options.homeFolder.clear();
  TempFolder home;
  ScopedEnv homeVariable("HOME", home.path());
  ScopedEnv configVariable("XDG_CONFIG_HOME", home / "cfg");
  // Without user-dirs.dirs under XDG_CONFIG_HOME the folder is HOME plus Documents.
  EXPECT_EQ(documentsFolder(options), home / "Documents");
  writeText(home / "cfg/user-dirs.dirs",
            "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  // Once the file exists, its XDG_DOCUMENTS_DIR entry, with $HOME expanded, is used.
  EXPECT_EQ(documentsFolder(options), home / "Dokumente");
}

TEST(Registry, OperationsAddressTheGameKeyOfEachHive) {
  TempFolder home;
  writeText(home / "config/machine.reg",
            "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUOR\\Pendrelo]\r\n"
            "\"ver\"=\"1.10\"\r\n\"playfailure\"=dword:00000001\r\n");
  TestEngine t("", homeOptions(home.path()));
  Engine& e = t.e();
  settingsLoad(e);
  uint32_t v = 0;
  std::string s;
  EXPECT_TRUE(regReadMachineDword(e, "playfailure", v));
  EXPECT_EQ(v, 1u);
  EXPECT_TRUE(regReadMachineString(e, "ver", 32, s));
  EXPECT_EQ(s, "1.10");
  // The machine value is not seen through the user reads: each hive is addressed on its own.
  EXPECT_FALSE(regReadUserDword(e, "playfailure", v));
  regWriteUserDword(e, "speed", 5);
  regWriteUserString(e, "name", "abc");
  EXPECT_TRUE(regReadUserDword(e, "speed", v));
  EXPECT_EQ(v, 5u);
  EXPECT_FALSE(regReadUserDword(e, "name", v));  // a string is no dword
  // The flush writes the user hive to disk; a second engine on the same home reads the string back
  // from the file.
  EXPECT_TRUE(settingsFlush(e));
  TestEngine again("", homeOptions(home.path()));
  settingsLoad(again.e());
  EXPECT_TRUE(regReadUserString(again.e(), "name", 20, s));
  EXPECT_EQ(s, "abc");
}

}  // namespace
}  // namespace pendrelo
