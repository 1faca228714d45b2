/*
 * Tests how hives map to files and reach disk. hiveFiles derives the user and machine file paths
 * from the run options, hiveLoad fills a hive from a file, treating a missing file as empty and an
 * unrecognised one as not writable, and hiveFlush writes a hive back. A flush writes nothing for a
 * clean or unwritable hive, and a failed one leaves both the previous file and the dirty flag in
 * place, so a later flush can try again.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include "core/run_options.h"
#include "support/temp_folder.h"

namespace pendrelo {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeText;

constexpr const char* kStoreKey = "Software\\QUOR\\Pendrelo";

TEST(SettingsStore, FilesFollowTheHomeAndTheMachineOption) {
  RunOptions options;
  options.homeFolder = "/h";
  EXPECT_EQ(hiveFiles(options).user, "/h/config/user.reg");
  EXPECT_EQ(hiveFiles(options).machine, "/h/config/machine.reg");
  options.machineSettings = "/etc/m.reg";
  EXPECT_EQ(hiveFiles(options).machine, "/etc/m.reg");
  options.homeFolder.clear();
  options.machineSettings.clear();
  // With neither a home nor a machine option, the machine hive falls back to a fixed system path.
  EXPECT_EQ(hiveFiles(options).machine, kSystemMachineHive);
}

TEST(SettingsStore, MissingFileIsAnEmptyHiveWrittenOnFirstChange) {
  TempFolder dir;
  const std::string file = dir / "config/user.reg";
  Hive hive;
  hiveLoad(hive, file, HiveRoot::CurrentUser);
  EXPECT_TRUE(hive.keys.empty());
  EXPECT_TRUE(hiveFlush(hive, HiveRoot::CurrentUser));
  // A clean hive is not written, so a fresh home gains no file until a setting changes.
  EXPECT_FALSE(fileExists(file));  // nothing changed, nothing written
  hiveWriteDword(hive, kStoreKey, "speed", 4);
  // This first write also creates the config folder, which does not exist yet.
  EXPECT_TRUE(hiveFlush(hive, HiveRoot::CurrentUser));
  Hive back;
  hiveLoad(back, file, HiveRoot::CurrentUser);
  uint32_t v = 0;
  EXPECT_TRUE(hiveReadDword(back, kStoreKey, "speed", v));
  EXPECT_EQ(v, 4u);
}

TEST(SettingsStore, FailedFlushKeepsThePreviousFileAndStaysDirty) {
  TempFolder dir;
  const std::string file = dir / "user.reg";
  Hive hive;
  hiveLoad(hive, file, HiveRoot::CurrentUser);
  hiveWriteDword(hive, kStoreKey, "speed", 1);
  ASSERT_TRUE(hiveFlush(hive, HiveRoot::CurrentUser));
  const auto previous = readBytes(file);
  hiveWriteDword(hive, kStoreKey, "speed", 2);
  const WriteFault fault = WriteFault::fullDiskAfter(20);
  // The injected fault makes only this flush fail; a plain flush right after succeeds with the
  // same hive.
  EXPECT_FALSE(hiveFlush(hive, HiveRoot::CurrentUser, &fault));
  EXPECT_EQ(readBytes(file), previous);
  EXPECT_TRUE(hive.dirty);
  EXPECT_TRUE(hiveFlush(hive, HiveRoot::CurrentUser));
  EXPECT_NE(readBytes(file), previous);
}

TEST(SettingsStore, UnrecognisedFileIsNeverOverwritten) {
  TempFolder dir;
  const std::string file = dir / "user.reg";
  writeText(file, "speed=4\n");
  Hive hive;
  hiveLoad(hive, file, HiveRoot::CurrentUser);
  EXPECT_FALSE(hive.writable);
  hiveWriteDword(hive, kStoreKey, "speed", 2);
  // The flush reports success but leaves the file as it was, so a file the parser did not
  // recognise is never replaced.
  EXPECT_TRUE(hiveFlush(hive, HiveRoot::CurrentUser));
  EXPECT_EQ(readBytes(file), (std::vector<uint8_t>{'s', 'p', 'e', 'e', 'd', '=', '4', '\n'}));
}

}  // namespace
}  // namespace pendrelo
