/*
 * Tests the system information helpers: formatSize turns byte counts into short text,
 * osDescriptionFrom builds the system text from an os-release body plus kernel name, release and
 * machine, and showInformation shows a message box listing folders, free space and version and
 * returns its text.
 */
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace pendrelo {
namespace {

TEST(SystemInfo, SizesUseDecimalThresholdsAndBinaryUnits) {
  struct Case {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0B"},
      {999, "999B"},
      {1000, "0.97KB"},  // a decimal threshold with a binary unit
      {1000000, "0.95MB"},
      {5ULL << 30, "5.00GB"},
      {20000000000ULL, "18.6GB"},
      {150000000000ULL, "139GB"},  // no fraction from 100 up
      {2ULL << 40, "2.00TB"},
  };
  // Units are binary but switch at decimal thresholds, and fractions are cut, not rounded: 1000 /
  // 1024 = 0.977 shows as 0.97 and 150000000000 / 2^30 = 139.7 as 139.
  for (const Case& c : cases) EXPECT_EQ(formatSize(c.bytes), c.text) << c.bytes;
}

TEST(SystemInfo, DescriptionNamesTheSystemAndItsKernel) {
  EXPECT_EQ(osDescriptionFrom("NAME=Debian\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
                              "Linux", "6.1.0-18-amd64", "x86_64"),
            "Debian GNU/Linux 12 (bookworm) Linux 6.1.0-18-amd64 x86_64");
  // An empty os-release body leaves only the kernel fields, and an empty machine field adds no
  // trailing space.
  EXPECT_EQ(osDescriptionFrom("", "Linux", "6.1.0", ""), "Linux Linux 6.1.0");
  // A 400-character pretty name is cut so that the whole text stays within kOsDescriptionMax.
  EXPECT_LE(osDescriptionFrom("PRETTY_NAME=" + std::string(400, 'a'), "Linux", "1", "").size(),
            kOsDescriptionMax);
  EXPECT_FALSE(osDescription().empty());
}

TEST(SystemInfo, BoxShowsFoldersFreeSpaceOnTheSaveFolderLineAndVersion) {
  testing::TestEngine t;
  PlatformState& p = t.e().st.platform;
  p.installFolder = "/games/sorvane/";
  p.secondaryFolder = "/media/disc/";
  p.saveFolder = "/";
  p.installType = 0;
  t.e().st.shell.engineVersion = "0.10";
  const std::string text = showInformation(t.e());
  ASSERT_EQ(t.host.boxes().size(), 1u);
  EXPECT_EQ(t.host.boxes()[0].caption, "情報");
  EXPECT_EQ(t.host.boxes()[0].text, text);
  EXPECT_NE(text.find("インストール方式\t最小\n"), std::string::npos) << text;
  EXPECT_NE(text.find("起動フォルダ\t/games/sorvane/\n"), std::string::npos);
  // Free space follows on the save folder line, so only its start is matched.
  EXPECT_NE(text.find("セーブフォルダ\t/（空き容量"), std::string::npos);
  // Install type 0 makes this line show the secondary folder.
  EXPECT_NE(text.find("データフォルダ\t/media/disc/\n"), std::string::npos);  // type 0
  EXPECT_NE(text.find("実行ファイル\t0.10"), std::string::npos);
  // The text must not mention Windows anywhere.
  EXPECT_EQ(text.find("Windows"), std::string::npos);
}

}  // namespace
}  // namespace pendrelo
