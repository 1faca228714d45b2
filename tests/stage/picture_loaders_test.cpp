// Picture loaders, backgrounds and the tile pattern over small archives on disk.
#include "stage/picture_loaders.h"

#include <gtest/gtest.h>

#include "graphics/graphics_startup.h"
#include "graphics/pool.h"
#include "stage/background.h"
#include "support/archive_writer.h"
#include "support/engine_fixture.h"
#include "support/scenario_files.h"
#include "support/startup_pictures.h"

namespace pendrelo {
namespace {

using namespace testing;

// Each test gets its own empty install folder with the named buffers created. The archives the
// tests write go there, and the loaders look for them by name.
class Pictures : public ::testing::Test {
 protected:
  TempFolder dir;
  TestEngine t;
  Engine& e = t.e();

  void SetUp() override {
    e.st.platform.installFolder = dir.path() + "/";
    ASSERT_TRUE(createNamedBuffers(e));
  }
  // Event pictures by archive index: entries given as (entry, width).
  void events(int archive, std::vector<std::pair<int, int>> entries) {
    // The archive is sized by the last pair's entry, so that pair must hold the highest entry.
    // Entries not named stay empty, and the loaders pass over them as missing pictures.
    std::vector<Bytes> all(static_cast<size_t>(entries.back().first + 1));
    for (auto [entry, width] : entries)
      all[static_cast<size_t>(entry)] = pictureEntry(solidPng(width, 2, 0xFF102030));
    writeArchive(dir.file("gall" + std::to_string(archive) + ".dat"), all);
  }
  // Warnings and fatal errors are collected here, so a test can check their kind, code and text.
  std::vector<Report>& reports() { return e.st.shell.reports; }
};

TEST_F(Pictures, EventPicturesFallBackToLowerNumbersAndSetGalleryBits) {
  events(2, {{1, 11}, {17, 17}});
  Surface s;
  // Picture 2003 is archive (2003 - 2000) / 512 + 2 = 2, entry 3. The loader steps down through
  // the empty entries 3 and 2 to entry 1. The gallery bit is set for 2001, the number actually
  // loaded: word 100, bit 1.
  ASSERT_TRUE(loadEventPicture(e, 2003, true, s));  // 2003 and 2002 are missing: 2001
  EXPECT_EQ(s.width, 11);
  EXPECT_EQ(e.st.vm.scenarioWords[100], 1u << 1);
  ASSERT_TRUE(loadEventPicture(e, 2017, false, s));
  EXPECT_EQ(s.width, 17);
  EXPECT_EQ(e.st.vm.scenarioWords[101], 1u << 1);  // 2017: bit 1 of word 101
  EXPECT_TRUE(reports().empty());
  releaseSurface(e, s);
}

TEST_F(Pictures, AMissingEventPictureIsFatalWithTheLastNumberTried) {
  events(0, {{5, 4}});
  Surface s;
  // Numbers 3 to 0 sit in archive 0, which holds only entry 5. Every step down fails, and the
  // fatal report names 0, the last number tried.
  EXPECT_FALSE(loadEventPicture(e, 3, true, s));  // 3, 2, 1, 0: none
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].kind, "fatal");
  EXPECT_EQ(reports()[0].code, 14);
  EXPECT_NE(reports()[0].text.find("[0]"), std::string::npos) << reports()[0].text;
}

TEST_F(Pictures, AGalleryBitBeyondTheGalleryWordsIsAWarningAndSetsNothing) {
  // 3600 is word 200, one past the gallery: archive (3600 - 2000) / 512 + 2 = 5, entry 64.
  events(5, {{64, 3}});
  // The whole word list is copied, so the check below shows that the warning path writes no word
  // at all.
  std::vector<uint16_t> before = e.st.vm.scenarioWords;
  Surface s;
  EXPECT_TRUE(loadEventPicture(e, 3600, false, s));
  EXPECT_EQ(e.st.vm.scenarioWords, before);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].kind, "warning");
  EXPECT_EQ(reports()[0].code, 7);
  EXPECT_EQ(reports()[0].text, "ＣＧ[3600]フラグエラーです。");
  releaseSurface(e, s);
}

TEST_F(Pictures, LayerPicturesUseTheirOwnNumberingAndFailSilently) {
  // Archive 3 holds entries 0 to 2, and only entry 2 holds a picture. Entries 3 and up lie beyond
  // the end of the archive.
  std::vector<Bytes> all(3);
  all[2] = pictureEntry(solidPng(7, 1, 0xFF000000));
  writeArchive(dir.file("pall3.dat"), all);  // 2000 + 1024 + 2
  Surface s;
  // Picture 3028 is archive (3028 - 2000) / 1024 + 2 = 3, entry 4. The lookup steps down past
  // entry 3 to entry 2. Picture 40 lives in pall0.dat, which was never written, and it fails
  // without a report.
  EXPECT_TRUE(loadLayerPicture(e, 3028, s));  // falls back from entry 4 to entry 2
  EXPECT_EQ(s.width, 7);
  EXPECT_FALSE(loadLayerPicture(e, 40, s));
  EXPECT_TRUE(reports().empty());
  // Below 2000 the archives split by thousands, so 1999 is archive 1, entry 999. The per-archive
  // size of 1024 counts only from 2000.
  EXPECT_EQ(pictureLocation(e, "pall%d.dat", 1024, 1999).entry, 999);
}

TEST_F(Pictures, OnlyTheSmallestInstallationReadsArchivesOneAndUpFromTheDataFolder) {
  e.st.platform.secondaryFolder = "/data/";
  const std::string install = e.st.platform.installFolder;
  struct Row {
    int type, number;
    std::string path;
  } rows[] = {{0, 5, install + "pall0.dat"},    {0, 1005, "/data/pall1.dat"},
              {0, 2005, "/data/pall2.dat"},     {1, 1005, install + "pall1.dat"},
              {1, 2005, install + "pall2.dat"}, {2, 3100, install + "pall3.dat"}};
  for (const Row& row : rows) {
    // With install type 0, archive 0 still comes from the install folder, while archives 1 and 2
    // come from the secondary folder. With types 1 and 2, every archive comes from the install
    // folder.
    e.st.platform.installType = row.type;
    EXPECT_EQ(pictureLocation(e, "pall%d.dat", 1024, row.number).path, row.path)
        << "type " << row.type << ", picture " << row.number;
  }
}

TEST_F(Pictures, HairVariantShowsTheNextPictureButRecordsTheAskedOne) {
  events(0, {{100, 5}, {101, 6}});
  e.st.persist.config.hair = 1;
  showBackground(e, 0, 0, 100, 0, true);
  // With hair 1 and the last flag true, entry 101 (width 6) is loaded in place of 100. The code
  // and the hair value are still recorded as asked.
  EXPECT_EQ(e.st.stage.background_picture.width, 6);
  EXPECT_EQ(e.st.stage.background_code, 120);
  EXPECT_EQ(e.st.stage.background_hair, 1);
  showBackground(e, 0, 0, 100, 0, false);
  // With the flag false, the asked picture 100 (width 5) is loaded. The code from the earlier call
  // moves into the previous code.
  EXPECT_EQ(e.st.stage.background_picture.width, 5);
  EXPECT_EQ(e.st.stage.previous_background_code, 120);
}

TEST_F(Pictures, TilePatternReadsTheFirstBlackStrip) {
  // Column j of strip k is black where k == j: cell value 16k + 15 in column j.
  Bytes px;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 448; ++x) {
      // The picture is 448 columns wide, 14 strips of 32. Column j of strip k is black only when k
      // == j and j < 8, so column j (0 to 7) turns black first in strip j.
      bool black = (x / 32) == (x % 32) && (x % 32) < 8;
      uint8_t v = black ? 0 : 255;
      px.insert(px.end(), {v, v, v, 255});
    }
  std::vector<Bytes> all(3);
  // Entry 2 of gall0.dat holds the strip picture; entries 0 and 1 are empty.
  all[2] = pictureEntry(pngOf(448, 8, px, false));
  writeArchive(dir.file("gall0.dat"), all);
  ASSERT_TRUE(buildTilePattern(e));
  const std::vector<uint8_t>& p = e.st.stage.tile_pattern;
  ASSERT_EQ(p.size(), 32u * 32u);
  // Each column x of the 32-wide pattern takes the value of column x % 8. For example, x = 11
  // reads column 3, which is first black in strip 3, giving 16 * 3 + 15 = 63.
  for (int x = 0; x < 32; ++x) EXPECT_EQ(p[static_cast<size_t>(x)], 16 * (x % 8) + 15) << x;
  EXPECT_EQ(p[static_cast<size_t>(9 * 32 + 3)], 16 * 3 + 15);  // the cell repeats downwards
}

}  // namespace
}  // namespace pendrelo
