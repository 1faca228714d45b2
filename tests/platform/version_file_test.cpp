/*
 * Checks how a version file is read and how it is judged. Each case's text goes through
 * parseVersionFile, which takes the first three non-empty lines as marker, version and size. Only
 * when that succeeds does updateAvailable compare the file with an installed version. The table
 * shows the rules. The marker needs "dtl" somewhere, the version must be numerically above the
 * installed one and the size above zero. Only the first 1000 bytes, up to any NUL, are read.
 */
#include "platform/version_file.h"

#include <gtest/gtest.h>

#include <string>

namespace pendrelo {
namespace {

// One row of the table: why names the case in failure messages, and available is checked only when
// parsed is true.
struct Case {
  const char* why;
  std::string text;
  const char* installed;
  bool parsed;
  bool available;
};

TEST(VersionFile, ParsesAndComparesAsTheCheckJudges) {
  // 1200 bytes after a complete file, so the last case passes only if reading stops at 1000 bytes.
  const std::string longTail(1200, 'x');
  const Case cases[] = {
      {"newer version, positive size", "dtl\r\n1.01\r\n1000\r\n", "1.00", true, true},
      {"marker only needs to contain dtl", "pendrelo-dtl-1\n1.10\n5\n", "1.00", true, true},
      {"empty lines between are skipped", "\r\n\r\ndtl\r\n\r\n\n1.01\r\r5\n", "1.00", true, true},
      {"same version", "dtl\r\n1.00\r\n1000\r\n", "1.00", true, false},
      {"installed is newer", "dtl\r\n1.01\r\n1000\r\n", "1.02", true, false},
      {"size 0 even when newer", "dtl\r\n2.00\r\n0\r\n", "1.00", true, false},
      {"marker without dtl", "ver\r\n2.00\r\n10\r\n", "1.00", true, false},
      {"version not a number reads as 0", "dtl\r\nnew\r\n10\r\n", "1.00", true, false},
      {"size not a number reads as 0", "dtl\r\n2.00\r\nmany\r\n", "1.00", true, false},
      {"numeric prefix counts", "dtl\r\n1.5beta\r\n12kB\r\n", "1.00", true, true},
      {"third line without a break", "dtl\r\n1.01\r\n1000", "1.00", false, false},
      {"empty file", "", "1.00", false, false},
      {"no line breaks at all", std::string(1000, 'd'), "1.00", false, false},
      {"two lines only", "dtl\n1.01\n", "1.00", false, false},
      {"a NUL ends the text",
       std::string("dtl\n1.01\n\0"
                   "5\n",
                   12),
       "1.00", false, false},
      {"lines past 1000 bytes are not read", "dtl\r\n1.01\r\n" + std::string(990, '9') + "\r\n",
       "1.00", false, false},
      {"judged by the first 1000 bytes alone", "dtl\r\n1.01\r\n7\r\n" + longTail, "1.00", true,
       true},
  };
  for (const Case& c : cases) {
    VersionFile file;
    EXPECT_EQ(parseVersionFile(c.text, file), c.parsed) << c.why;
    if (c.parsed) {
      EXPECT_EQ(updateAvailable(file, c.installed), c.available) << c.why;
    }
  }
}

TEST(VersionFile, LinesEndAtTheirFirstBreak) {
  VersionFile file;
  ASSERT_TRUE(parseVersionFile("a dtl b\r\n 1.01 \n\n42\r\n", file));
  EXPECT_EQ(file.marker, "a dtl b");
  EXPECT_EQ(file.version, " 1.01 ");
  EXPECT_EQ(file.size, "42");
}

// Numbers are read as a prefix: leading spaces are skipped, text without digits gives 0, and a
// value past the range clamps to the long long maximum.
TEST(VersionFile, NumbersReadLikeTheCLibrary) {
  EXPECT_DOUBLE_EQ(leadingNumber(" 1.25x"), 1.25);
  EXPECT_DOUBLE_EQ(leadingNumber("x1"), 0.0);
  EXPECT_EQ(leadingInteger("-5"), -5);
  EXPECT_EQ(leadingInteger("99999999999999999999"), std::numeric_limits<long long>::max());
}

}  // namespace
}  // namespace pendrelo
