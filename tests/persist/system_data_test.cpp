/*
 * Tests the system data file SAVE00.DAT and the settings hive user.reg: a save and a load across
 * two engines, truncated, missing and oversized files, the hint rule applied on load, the order of
 * saved settings, full-disk and killed saves, and the first creation of the save folder. Started
 * takes an engine through settingsLoad and saveFolderPrepare, then optionally configLoad and
 * placementAndSystemDataLoad. Tests that plant a file build it without loading and run those two
 * loads themselves afterwards. Word 100 and up map into the file at (word - 100) * 2, low byte
 * first, so word 200 lands at bytes 200 and 201.
 */
#include <gtest/gtest.h>

#include "base/sjis.h"
#include "persist/config_table.h"
#include "persist/persist.h"
#include "persist/system_data_file.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "support/engine_fixture.h"
#include "support/kill_point.h"
#include "support/temp_folder.h"

namespace pendrelo {
namespace {

using testing::homeOptions;
using testing::readBytes;
using testing::TempFolder;
using testing::TestEngine;
using testing::writeBytes;

// An engine with its home in a fresh folder, after the start-up steps that load settings.
struct Started {
  TempFolder home;
  TestEngine t{"", homeOptions(home.path())};
  Engine& e = t.e();
  // With load false a test can plant a file before running the two loads itself.
  explicit Started(bool load = true) {
    settingsLoad(e);
    EXPECT_TRUE(saveFolderPrepare(e));
    if (load) {
      configLoad(e);
      placementAndSystemDataLoad(e, 800, 600);
    }
  }
  std::string saveFile() const { return home / "Documents/QUOR/Sorvane/SAVE00.DAT"; }
  std::string userHive() const { return home / "config/user.reg"; }
  // Keeps only the codes of warning reports, in the order they were made.
  std::vector<int> warnings() const {
    std::vector<int> codes;
    for (const Report& r : e.st.shell.reports) {
      if (r.kind == "warning") codes.push_back(r.code);
    }
    return codes;
  }
};

TEST(SystemData, SavedWordsComeBackInTheNextRun) {
  TempFolder home;
  {
    // The first engine lives in its own scope, so it is gone before the second engine reads the
    // files.
    TestEngine t("", homeOptions(home.path()));
    Engine& e = t.e();
    settingsLoad(e);
    ASSERT_TRUE(saveFolderPrepare(e));
    configLoad(e);
    placementAndSystemDataLoad(e, 800, 600);
    e.st.vm.scenarioWords[200] = 0x1234;
    // The last word's low byte is at kSystemDataBytes - 2, which shows the image reaches the end
    // of the file.
    e.st.vm.scenarioWords[kScenarioWordCount - 1] = 0xBEEF;
    e.st.persist.config.speed = 7;
    ASSERT_TRUE(systemDataSave(e));
  }
  const auto file = readBytes(home / "Documents/QUOR/Sorvane/SAVE00.DAT");
  ASSERT_EQ(file.size(), kSystemDataBytes);
  EXPECT_EQ(file[200], 0x34);  // word 200 at (200 - 100) * 2, little-endian
  EXPECT_EQ(file[201], 0x12);
  EXPECT_EQ(file[kSystemDataBytes - 2], 0xEF);
  TestEngine t("", homeOptions(home.path()));
  Engine& e = t.e();
  settingsLoad(e);
  ASSERT_TRUE(saveFolderPrepare(e));
  configLoad(e);
  placementAndSystemDataLoad(e, 800, 600);
  EXPECT_EQ(e.st.vm.scenarioWords[200], 0x1234);
  EXPECT_EQ(e.st.vm.scenarioWords[kScenarioWordCount - 1], 0xBEEF);
  EXPECT_EQ(e.st.persist.config.speed, 7);
  EXPECT_TRUE(e.st.shell.reports.empty());
}

TEST(SystemData, TruncatedFilesAreTakenAsFarAsTheyGo) {
  // Sizes: empty, one byte, part of the file, and longer than the file.
  for (size_t size : {size_t{0}, size_t{1}, size_t{1000}, size_t{kSystemDataBytes + 10}}) {
    Started s(false);
    std::vector<uint8_t> image(size);
    // Values run from 1 to 251 and are never zero, so a loaded byte cannot pass for a cleared
    // word.
    for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i % 251 + 1);
    writeBytes(s.saveFile(), image);
    s.e.st.vm.scenarioWords[5000] = 0x7777;  // beyond a short file: kept as it is
    configLoad(s.e);
    placementAndSystemDataLoad(s.e, 800, 600);
    // Only an empty file warns, with code 3. Short and long files load silently.
    EXPECT_EQ(s.warnings(), size == 0 ? std::vector<int>{3} : std::vector<int>{}) << size;
    const std::vector<uint8_t> now = systemDataImage(s.e.st.vm.scenarioWords);
    for (size_t i : {size_t{0}, size_t{1}, size_t{999}, size_t{1000}, size_t{9800}}) {
      // Bytes 294 and 295 are word 247: (247 - 100) * 2 = 294.
      if (i >= size || (i >= 294 && i < 296)) continue;  // word 247 is re-applied after a load
      EXPECT_EQ(now[i], image[i]) << size << " at " << i;
    }
    // Word 5000 sits at byte 9800, so a file of 1000 bytes or fewer leaves it as it was.
    if (size > 0 && size <= 1000) {
      EXPECT_EQ(s.e.st.vm.scenarioWords[5000], 0x7777) << size;
    }
  }
}

TEST(SystemData, MissingFileStartsEmptyAndReappliesTheSettings) {
  Started s(false);
  s.e.st.vm.scenarioWords[150] = 9;
  configLoad(s.e);
  placementAndSystemDataLoad(s.e, 800, 600);
  // A missing file clears the words without a warning, while word 247 gets the settings' bits.
  EXPECT_EQ(s.e.st.vm.scenarioWords[150], 0);
  EXPECT_EQ(s.e.st.vm.scenarioWords[247], 0x0004);  // "hair" is on by default
  EXPECT_TRUE(s.warnings().empty());
}

TEST(SystemData, HintIsWithdrawnUntilTheLateScenesWereReached) {
  struct Case {
    uint16_t word224, word226;
    int hint;
  };
  for (const Case& c :
       {Case{0, 0, 0}, Case{0x4000, 0, 1}, Case{0, 0x0100, 1}, Case{0xBFFF, 0, 0}}) {
    Started s(false);
    regWriteUserDword(s.e, "hint", 1);
    std::vector<uint8_t> image(kSystemDataBytes);
    image[(224 - 100) * 2 + 1] = static_cast<uint8_t>(c.word224 >> 8);
    image[(224 - 100) * 2] = static_cast<uint8_t>(c.word224);
    // Only word 226's high byte is written, since its low byte is zero in every case.
    image[(226 - 100) * 2 + 1] = static_cast<uint8_t>(c.word226 >> 8);
    image[(247 - 100) * 2] = 0x08;
    writeBytes(s.saveFile(), image);
    configLoad(s.e);
    placementAndSystemDataLoad(s.e, 800, 600);
    EXPECT_EQ(s.e.st.persist.config.hint, c.hint) << c.word224 << " " << c.word226;
    // Bit 0x08 of word 247, planted in the file, stays only while the hint does.
    EXPECT_EQ(s.e.st.vm.scenarioWords[247] & 0x0018, c.hint ? 0x08 : 0);
  }
}

TEST(SystemData, SaveWritesEverySettingInOrder) {
  Started s;
  s.e.st.persist.config.name = sjis::fromUtf8("太郎");
  s.e.st.persist.config.bgv = 1;
  ASSERT_TRUE(systemDataSave(s.e));
  Hive written;
  hiveLoad(written, s.userHive(), HiveRoot::CurrentUser);
  // Every setting is a value of a single key, named in the order configSaveOrder gives.
  ASSERT_EQ(written.keys.size(), 1u);
  std::vector<std::string> keys;
  for (const RegValue& v : written.keys[0].values) keys.push_back(v.name);
  const auto order = configSaveOrder();
  EXPECT_EQ(keys, std::vector<std::string>(order.begin(), order.end()));
  std::string name;
  // The name is read back as Shift JIS, with a limit of 20.
  EXPECT_TRUE(hiveReadString(written, kSettingsKey, "name", 20, name));
  EXPECT_EQ(name, sjis::fromUtf8("太郎"));
  uint32_t bgv = 0;
  EXPECT_TRUE(hiveReadDword(written, kSettingsKey, "bgv", bgv));
  EXPECT_EQ(bgv, 1u);
}

TEST(SystemData, FailedWriteKeepsThePreviousFilesAndWarns) {
  // Each byte count makes the disk full at a different point of the save, and each must fail with
  // one warning and both previous files intact.
  for (int64_t after : {0, 100, 131072, 262439}) {
    Started s;
    s.e.st.vm.scenarioWords[200] = 1;
    ASSERT_TRUE(systemDataSave(s.e));
    const auto previousSave = readBytes(s.saveFile());
    const auto previousHive = readBytes(s.userHive());
    s.e.st.vm.scenarioWords[200] = 2;
    s.e.st.persist.config.speed = 9;
    s.e.st.platform.writeFault = WriteFault::fullDiskAfter(after);
    EXPECT_FALSE(systemDataSave(s.e));
    EXPECT_EQ(s.warnings(), std::vector<int>{4}) << after;
    EXPECT_EQ(readBytes(s.saveFile()), previousSave) << after;
    EXPECT_EQ(readBytes(s.userHive()), previousHive) << after;
    s.e.st.platform.writeFault = {};
    // Once the fault is cleared, the next save writes both files.
    EXPECT_TRUE(systemDataSave(s.e));  // the next save succeeds with everything
    EXPECT_EQ(readBytes(s.saveFile())[200], 2);
  }
}

TEST(SystemData, SaveFolderThatCannotTakeTheFileWarnsFive) {
  Started s;
  // A missing folder fails the system data with code 5, yet the hive is still written.
  s.e.st.platform.saveFolder = s.home / "gone";
  EXPECT_FALSE(systemDataSave(s.e));
  EXPECT_EQ(s.warnings(), std::vector<int>{5});
  EXPECT_TRUE(fileExists(s.userHive()));  // the settings are saved all the same
}

TEST(SystemData, KilledDuringTheSaveLeavesThePreviousFiles) {
  Started s;
  s.e.st.vm.scenarioWords[200] = 1;
  ASSERT_TRUE(systemDataSave(s.e));
  const auto previousSave = readBytes(s.saveFile());
  const auto previousHive = readBytes(s.userHive());
  EXPECT_TRUE(testing::killWhenReached([&](const testing::KillPoint& reached) {
    s.e.st.vm.scenarioWords[200] = 2;
    s.e.st.persist.config.speed = 9;
    // The child is killed at byte 100000 of the save, and both previous files stay as they were.
    s.e.st.platform.writeFault = WriteFault::fullDiskAfter(100000, reached);
    systemDataSave(s.e);
  }));
  EXPECT_EQ(readBytes(s.saveFile()), previousSave);
  EXPECT_EQ(readBytes(s.userHive()), previousHive);
}

TEST(SaveFolder, CreatedWithItsReadmeOnTheFirstStartOnly) {
  TempFolder home;
  TestEngine t("", homeOptions(home.path()));
  ASSERT_TRUE(saveFolderPrepare(t.e()));
  EXPECT_EQ(t.e().st.platform.saveFolder, home / "Documents/QUOR/Sorvane");
  const auto readme = readBytes(home / "Documents/QUOR/Sorvane/readme.txt");
  const std::string expected = sjis::fromUtf8(
      "このフォルダにセーブデータを書き込みます。\r\n"
      "ゲームをアンインストールした後、不要なら削除してください。\r\n");
  EXPECT_EQ(std::string(readme.begin(), readme.end()), expected);
  // Removing the readme and preparing again shows it is not written into a folder that already
  // exists.
  std::remove((home / "Documents/QUOR/Sorvane/readme.txt").c_str());
  ASSERT_TRUE(saveFolderPrepare(t.e()));
  EXPECT_FALSE(fileExists(home / "Documents/QUOR/Sorvane/readme.txt"));
}

}  // namespace
}  // namespace pendrelo
