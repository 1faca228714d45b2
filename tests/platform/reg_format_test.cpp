/*
 * Tests the reader and writer of registry export files that hold the settings hives. parseRegFile
 * takes raw file bytes, either Shift-JIS REGEDIT4 or UTF-16 Version 5.00, keeps only the sections
 * under the given root, strips the root name and, for the machine root, any WOW6432Node step, and
 * fills a Hive; formatRegFile writes a Hive back as REGEDIT4. The helpers build UTF-16 input and
 * read values through sentinels, so a failed read shows up as the sentinel. expectSameAfterReading
 * checks that writing then reading gives the same keys and values in the same order.
 */
#include "platform/reg_format.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "support/paths.h"
#include "support/temp_folder.h"

namespace pendrelo {
namespace {

// The settings key as a path inside a hive, without the root name; lookups match it case-blind, so
// it also finds sections written with SOFTWARE.
constexpr const char* kKey = "Software\\QUOR\\Pendrelo";

std::vector<uint8_t> bytesOf(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// UTF-16 LE with a byte-order mark, as the Version 5.00 exports are stored.
std::vector<uint8_t> utf16File(const std::string& utf8) {
  // The byte-order mark comes first; put then writes each code unit low byte first.
  std::vector<uint8_t> out{0xFF, 0xFE};
  const auto put = [&](uint32_t unit) {
    out.push_back(static_cast<uint8_t>(unit));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  };
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    // The lead byte gives the sequence length; only valid UTF-8 input is expected, since
    // continuation bytes are not checked.
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // 0x7F >> n keeps the payload bits of the lead byte: for n = 3, 0x7F >> 3 = 0x0F keeps the
    // four low bits of 1110xxxx.
    uint32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    i += n;
    // Code points above U+FFFF become a surrogate pair: U+1F600 gives 0xF600, so 0xD800 + 0x3D =
    // 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

uint32_t dword(const Hive& hive, const char* key, const char* name) {
  // The sentinel stays when hiveReadDword fails, so an absent or wrongly typed value cannot pass
  // for an expected number.
  uint32_t v = 0xDEADBEEF;
  hiveReadDword(hive, key, name, v);
  return v;
}

std::string text(const Hive& hive, const char* key, const char* name) {
  // A failed read leaves the marker; 260 is the buffer limit, so a longer string also gives no
  // text.
  std::string out = "<missing>";
  hiveReadString(hive, key, name, 260, out);
  return out;
}

// The file written from a hive reads back as that hive, value for value.
void expectSameAfterReading(const std::vector<uint8_t>& file, const Hive& hive, HiveRoot root) {
  Hive back;
  const RegParseResult r = parseRegFile(file, root, back);
  EXPECT_TRUE(r.recognised);
  EXPECT_EQ(r.brokenLines, 0);
  // Keys and values are compared by index, so the writer and reader must both keep the hive's
  // order.
  ASSERT_EQ(back.keys.size(), hive.keys.size());
  for (size_t k = 0; k < hive.keys.size(); ++k) {
    EXPECT_EQ(back.keys[k].path, hive.keys[k].path);
    ASSERT_EQ(back.keys[k].values.size(), hive.keys[k].values.size());
    for (size_t v = 0; v < hive.keys[k].values.size(); ++v) {
      const RegValue& a = hive.keys[k].values[v];
      const RegValue& b = back.keys[k].values[v];
      EXPECT_EQ(a.name, b.name);
      EXPECT_EQ(a.type, b.type) << a.name;
      EXPECT_EQ(a.data, b.data) << a.name;
    }
  }
}

TEST(RegFormat, ReadsARegedit4ExportInShiftJis) {
  const std::string file = sjis::fromUtf8(
      "REGEDIT4\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUOR\\Pendrelo]\r\n"
      "\"instcnt\"=dword:00000003\r\n"
      "\"broken\"=dword:xyz\r\n"
      "\"fsmode\"=dword:1\r\n"
      "garbage line\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUOR\\Pendrelo\\install]\r\n"
      "\"dir\"=\"C:\\\\Games\\\\ソーヴェイン\\\\\"\r\n"
      "\"blob\"=hex:01,02,\\\r\n"
      "  03,04\r\n"
      "[HKEY_CURRENT_USER\\Software\\QUOR\\Pendrelo]\r\n"
      "\"speed\"=dword:00000005\r\n");
  Hive hive;
  const RegParseResult r = parseRegFile(bytesOf(file), HiveRoot::LocalMachine, hive);
  EXPECT_TRUE(r.recognised);
  // The two broken lines are the dword with non-hex digits and the garbage line; dword:1 with a
  // single digit is accepted, and the hex value continued with a backslash counts as one line.
  EXPECT_EQ(r.brokenLines, 2);
  EXPECT_EQ(dword(hive, kKey, "instcnt"), 3u);
  EXPECT_EQ(dword(hive, kKey, "fsmode"), 1u);
  // A broken value is dropped, not stored with a partial number.
  EXPECT_EQ(hiveFind(hive, kKey, "broken"), nullptr);
  EXPECT_EQ(text(hive, "Software\\QUOR\\Pendrelo\\install", "dir"),
            sjis::fromUtf8("C:\\Games\\ソーヴェイン\\"));
  const RegValue* blob = hiveFind(hive, "Software\\QUOR\\Pendrelo\\install", "blob");
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->data, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(dword(hive, kKey, "speed"), 0xDEADBEEFu);  // another root's section is not ours
}

TEST(RegFormat, ReadsAVersion5ExportInUtf16UnderWow6432Node) {
  const std::string file =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\QUOR\\Pendrelo]\r\n"
      "\"fsmode\"=dword:00000001\r\n"
      "\"ver\"=\"1.02\"\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\QUOR\\Pendrelo\\install]\r\n"
      "\"cur\"=hex(1):44,00,3a,00,5c,00,e5,65,00,00\r\n"
      "\"set\"=dword:00000002\r\n";
  Hive hive;
  const RegParseResult r = parseRegFile(utf16File(file), HiveRoot::LocalMachine, hive);
  EXPECT_TRUE(r.recognised);
  EXPECT_EQ(r.brokenLines, 0);
  EXPECT_EQ(dword(hive, kKey, "fsmode"), 1u);
  EXPECT_EQ(text(hive, kKey, "ver"), "1.02");
  // The hex(1) bytes of a Version 5.00 file are UTF-16 text and come back as Shift-JIS;
  // WOW6432Node is gone from the stored path.
  EXPECT_EQ(text(hive, "SOFTWARE\\QUOR\\Pendrelo\\install", "cur"), sjis::fromUtf8("D:\\日"));
  // Lookups ignore ASCII case in both path and name.
  EXPECT_EQ(dword(hive, "software\\quor\\pendrelo\\install", "set"), 2u);
}

TEST(RegFormat, UserHiveKeepsWow6432NodeAsAnOrdinaryKey) {
  const std::string file =
      "Windows Registry Editor Version 5.00\r\n"
      "[HKEY_CURRENT_USER\\Software\\WOW6432Node\\QUOR\\Pendrelo]\r\n"
      "\"name\"=\"太郎\"\r\n";
  Hive hive;
  parseRegFile(utf16File(file), HiveRoot::CurrentUser, hive);
  // Under the user root WOW6432Node stays in the path, so the plain settings key does not find the
  // value.
  EXPECT_EQ(text(hive, kKey, "name"), "<missing>");
  EXPECT_EQ(text(hive, "Software\\WOW6432Node\\QUOR\\Pendrelo", "name"), sjis::fromUtf8("太郎"));
}

TEST(RegFormat, KeysWithoutValuesAndShiftJisPathsSurviveARewrite) {
  const std::string file = sjis::fromUtf8(
      "REGEDIT4\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\WOW6432Node\\QUOR]\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUOR\\表示]\r\n\"a\"=dword:1\r\n");
  Hive hive;
  parseRegFile(bytesOf(file), HiveRoot::LocalMachine, hive);
  ASSERT_EQ(hive.keys.size(), 2u);
  // A key without values is kept, and both WOW6432Node steps are removed.
  EXPECT_EQ(hive.keys[0].path, "SOFTWARE\\QUOR");
  EXPECT_EQ(hive.keys[1].path, sjis::fromUtf8("SOFTWARE\\QUOR\\表示"));
  Hive again;
  // Formatting then parsing must keep the Shift-JIS bytes of the path, not only its ASCII.
  parseRegFile(formatRegFile(hive, HiveRoot::LocalMachine), HiveRoot::LocalMachine, again);
  ASSERT_EQ(again.keys.size(), 2u);
  EXPECT_EQ(again.keys[1].path, hive.keys[1].path);
  EXPECT_EQ(dword(again, again.keys[1].path.c_str(), "a"), 1u);
}

TEST(RegFormat, AppliesDeletions) {
  const std::string file =
      "REGEDIT4\n"
      "[HKEY_CURRENT_USER\\Software\\QUOR\\Pendrelo]\n"
      "\"a\"=dword:1\n\"b\"=dword:2\n\"a\"=-\n"
      "[HKEY_CURRENT_USER\\Software\\QUOR\\Pendrelo\\sub]\n\"c\"=dword:3\n"
      "[-HKEY_CURRENT_USER\\Software\\QUOR\\Pendrelo\\sub]\n";
  Hive hive;
  parseRegFile(bytesOf(file), HiveRoot::CurrentUser, hive);
  // "a"=- removes a value written earlier in the same section, and a [-...] header removes the key
  // along with its values.
  EXPECT_EQ(hiveFind(hive, kKey, "a"), nullptr);
  EXPECT_EQ(dword(hive, kKey, "b"), 2u);
  EXPECT_EQ(hiveFind(hive, "Software\\QUOR\\Pendrelo\\sub", "c"), nullptr);
}

TEST(RegFormat, RejectsFilesWithoutAnExportHeader) {
  Hive hive;
  // Without a REGEDIT4 or Version 5.00 header the file is not recognised.
  EXPECT_FALSE(
      parseRegFile(bytesOf("[HKEY_CURRENT_USER\\x]\n"), HiveRoot::CurrentUser, hive).recognised);
  // A file of blank lines alone counts as recognised and leaves the hive empty.
  EXPECT_TRUE(parseRegFile(bytesOf("\r\n\r\n"), HiveRoot::CurrentUser, hive).recognised);
  EXPECT_TRUE(hive.keys.empty());
}

TEST(RegFormat, WritesRegedit4ThatReadsBackTheSame) {
  Hive hive;
  // 0xFFFFFF9C must come back as the same unsigned dword, with no sign lost in the text.
  hiveWriteDword(hive, kKey, "winxm", 0xFFFFFF9C);
  // The writer must escape the real backslash and quote but leave a 0x5C that is a trail byte as
  // it is.
  hiveWriteString(hive, kKey, "name", sjis::fromUtf8("表\\\"ソ"));  // trail bytes 0x5C
  hiveWriteString(hive, kKey, "multi", "a\r\nb");
  std::vector<uint8_t> big(100);
  // i * 3 wraps past 255 (i = 86 gives 258, stored as 2), so the bytes cover many different
  // values.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 3);
  hiveSet(hive, kKey, "big", kRegBinary, big);
  // An empty name is the key's unnamed value, and type 7 is given as a bare number, so the writer
  // must carry a type it has no constant for.
  hiveSet(hive, kKey, "", 7, {'a', 0, 0});
  hiveWriteDword(hive, "Software\\QUOR\\Pendrelo\\install", "set", 2);
  const std::vector<uint8_t> file = formatRegFile(hive, HiveRoot::LocalMachine);
  // The output is REGEDIT4 text with CRLF line ends, not UTF-16.
  const std::string head(file.begin(), file.begin() + 10);
  EXPECT_EQ(head, "REGEDIT4\r\n");
  expectSameAfterReading(file, hive, HiveRoot::LocalMachine);
}

// A REG_SZ whose bytes are no Shift-JIS text that survives reading (a lone lead byte, one before
// a quote) is written as hex(1) bytes, not as a quoted string that reads back otherwise.
TEST(RegFormat, StringsThatAreNotShiftJisTextAreWrittenAsBytes) {
  // Each case ends in the REG_SZ terminator 0, so only the bytes before it decide how the value is
  // written.
  const std::vector<std::vector<uint8_t>> cases = {
      {0x86, 0}, {'a', 0x86, '"', 0}, {0x81, 0}, {0x83, 0x5C, 0x86, 0}};
  for (const std::vector<uint8_t>& data : cases) {
    Hive hive;
    hiveSet(hive, kKey, "s", kRegSz, data);
    const std::vector<uint8_t> file = formatRegFile(hive, HiveRoot::CurrentUser);
    const std::string written(file.begin(), file.end());
    // The check is on the written text, so a quoted string that happened to read back the same
    // would still fail here.
    EXPECT_NE(written.find("\"s\"=hex(1):"), std::string::npos) << written;
    expectSameAfterReading(file, hive, HiveRoot::CurrentUser);
  }
  // The fuzzer's file: a nameless hex(1) value holding 0x86 0x00.
  const std::vector<uint8_t> found =
      testing::readBytes(testing::sourceDir() + "/fuzz/seeds/reg_file/lone-lead-byte");
  ASSERT_FALSE(found.empty());
  Hive hive;
  parseRegFile(found, HiveRoot::CurrentUser, hive);
  expectSameAfterReading(formatRegFile(hive, HiveRoot::CurrentUser), hive, HiveRoot::CurrentUser);
}

}  // namespace
}  // namespace pendrelo
