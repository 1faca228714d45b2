/*
 * Tests platformStartup end to end. Without an installation it fails, prints a hint naming --game
 * on standard error and files one warning report with code 1; with a game folder it succeeds, sets
 * the install folder and type, and places the save folder under the home's Documents.
 */
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/engine_fixture.h"
#include "support/temp_folder.h"

namespace pendrelo {
namespace {

using testing::homeOptions;
using testing::TempFolder;
using testing::TestEngine;

TEST(PlatformStartup, WithoutAnInstallationWarnsAndNamesTheGameOption) {
  TempFolder home, empty;
  TestEngine t("", homeOptions(home.path()));
  // An empty current folder and no game option leave no source for an installation.
  t.e().st.shell.currentFolder = empty.path();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(platformStartup(t.e()));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("--game"), std::string::npos) << err;
  ASSERT_EQ(t.e().st.shell.reports.size(), 1u);
  EXPECT_EQ(t.e().st.shell.reports[0].kind, "warning");
  EXPECT_EQ(t.e().st.shell.reports[0].code, 1);
}

TEST(PlatformStartup, GameFolderGivesTheFoldersAndTheSaveFolder) {
  TempFolder home, game;
  RunOptions options = homeOptions(home.path());
  options.gameFolder = game.path();
  TestEngine t("", options);
  ASSERT_TRUE(platformStartup(t.e()));
  const PlatformState& p = t.e().st.platform;
  EXPECT_EQ(p.installFolder, game.path() + "/");
  EXPECT_EQ(p.installType, 2);
  EXPECT_EQ(p.saveFolder, home / "Documents/QUOR/Sorvane");
  EXPECT_TRUE(t.e().st.shell.reports.empty());
}

}  // namespace
}  // namespace pendrelo
