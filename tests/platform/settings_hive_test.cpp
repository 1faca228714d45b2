/*
 * Tests the in-memory hive, which stores values by key path and name, each with a type and raw
 * bytes. The typed reads accept only a matching type and length, and the string read also needs
 * room for a terminator. Key and value names match without regard to the case of single-byte
 * letters, a write sets the dirty flag only when the stored bytes change, and removing a key takes
 * its subkeys with it.
 */
#include "platform/settings_hive.h"

#include <gtest/gtest.h>

#include "base/sjis.h"

namespace pendrelo {
namespace {

constexpr const char* kHiveKey = "Software\\QUOR\\Pendrelo";

TEST(SettingsHive, DwordReadChecksTypeAndLength) {
  Hive hive;
  hiveWriteDword(hive, kHiveKey, "speed", 7);
  hiveWriteString(hive, kHiveKey, "text", "7");
  hiveSet(hive, kHiveKey, "short", kRegDword, {1, 2, 3});
  hiveSet(hive, kHiveKey, "binary", kRegBinary, {1, 0, 0, 0});
  uint32_t v = 99;
  // Key path and value name both match case-blind.
  EXPECT_TRUE(hiveReadDword(hive, "software\\quor\\PENDRELO", "SPEED", v));
  EXPECT_EQ(v, 7u);
  // A REG_SZ of digits, a three-byte dword and a four-byte binary all fail: the type and exactly
  // four bytes are both needed.
  for (const char* name : {"text", "short", "binary", "absent"}) {
    EXPECT_FALSE(hiveReadDword(hive, kHiveKey, name, v)) << name;
  }
  EXPECT_FALSE(hiveReadDword(hive, "Software\\Other", "speed", v));
}

TEST(SettingsHive, StringReadChecksTypeLengthAndBuffer) {
  Hive hive;
  hiveWriteString(hive, kHiveKey, "name", "abcdefghijklmnopqrs");  // 19 + terminator = 20 bytes
  hiveSet(hive, kHiveKey, "empty", kRegSz, {});
  hiveSet(hive, kHiveKey, "noterm", kRegSz, {'a', 'b', 'c', 'd'});
  hiveWriteDword(hive, kHiveKey, "number", 1);
  std::string out;
  EXPECT_TRUE(hiveReadString(hive, kHiveKey, "name", 20, out));
  EXPECT_EQ(out, "abcdefghijklmnopqrs");
  // The 20-byte value needs a 20-byte buffer; 19 leaves no room for its terminator.
  EXPECT_FALSE(hiveReadString(hive, kHiveKey, "name", 19, out));  // does not fit
  // An empty REG_SZ is refused rather than read as an empty string.
  EXPECT_FALSE(hiveReadString(hive, kHiveKey, "empty", 20, out));
  EXPECT_FALSE(hiveReadString(hive, kHiveKey, "number", 20, out));
  // The last byte of the buffer is always the terminator.
  EXPECT_TRUE(hiveReadString(hive, kHiveKey, "noterm", 4, out));
  EXPECT_EQ(out, "abc");
}

TEST(SettingsHive, NamesFoldOnlySingleByteLetters) {
  EXPECT_TRUE(sjis::equalsNoCase("Software\\QUOR", "SOFTWARE\\quor"));
  // 0x83 0x41 and 0x83 0x61 are two different katakana, not a case pair.
  EXPECT_FALSE(sjis::equalsNoCase("\x83\x41", "\x83\x61"));
  EXPECT_TRUE(sjis::equalsNoCase("\x83\x41", "\x83\x41"));
  EXPECT_FALSE(sjis::equalsNoCase("ab", "abc"));
}

TEST(SettingsHive, ChangesMarkTheHiveDirtyOnlyWhenSomethingChanged) {
  Hive hive;
  hiveWriteDword(hive, kHiveKey, "a", 1);
  EXPECT_TRUE(hive.dirty);
  hive.dirty = false;
  // The same data under a name that differs only in case finds the existing value and changes
  // nothing.
  hiveWriteDword(hive, kHiveKey, "A", 1);
  EXPECT_FALSE(hive.dirty);
  hiveWriteDword(hive, kHiveKey, "a", 2);
  EXPECT_TRUE(hive.dirty);
  // Still one value: the case-blind write did not add a second.
  ASSERT_EQ(hive.keys.size(), 1u);
  EXPECT_EQ(hive.keys[0].values.size(), 1u);
}

TEST(SettingsHive, RemovingAKeyRemovesItsSubkeysOnly) {
  Hive hive;
  hiveWriteDword(hive, kHiveKey, "a", 1);
  hiveWriteDword(hive, "Software\\QUOR\\Pendrelo\\install", "set", 2);
  // PendreloX shares a prefix with the removed key but survives, since a subkey must continue
  // after a backslash.
  hiveWriteDword(hive, "Software\\QUOR\\PendreloX", "b", 1);
  hiveRemoveKey(hive, kHiveKey);
  ASSERT_EQ(hive.keys.size(), 1u);
  EXPECT_EQ(hive.keys[0].path, "Software\\QUOR\\PendreloX");
}

}  // namespace
}  // namespace pendrelo
