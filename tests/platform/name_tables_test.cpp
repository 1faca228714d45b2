#include "platform/name_tables.h"

#include <gtest/gtest.h>

#include "base/sjis.h"

namespace pendrelo {
namespace {

std::string sj(const char* utf8) {
  return sjis::fromUtf8(utf8);
}

TEST(NameTables, JisToShiftJis) {
  struct Case {
    uint16_t jis, sjis;
  } cases[] = {
      {0x3021, 0x889F},               // the first level-1 kanji
      {0x2422, 0x82A0},               // あ
      {0x4F53, 0x9872},               // the last of the わ group
      {0x5E21, 0x9F9F},               // the last row with a lead below 0xA0
      {0x5F21, 0xE040},               // the lead jumps past 0x9F to 0xE0
      {0x6021, 0xE09F}, {0x20FF, 0},  // below the table
      {0x7F21, 0},                    // above it
      {0x3020, 0},                    // second byte below 0x21
      {0x307F, 0},                    // second byte above 0x7E
  };
  for (const Case& c : cases) EXPECT_EQ(jisToShiftJis(c.jis), c.sjis) << std::hex << c.jis;
}

TEST(NameTables, KanaTablesAndBlankCells) {
  EXPECT_EQ(tableCell(NameTable::Hiragana, 0, 0), sj("あ"));
  EXPECT_EQ(tableCell(NameTable::Hiragana, 5, 0), "");  // the blank between groups
  EXPECT_EQ(tableCell(NameTable::Hiragana, 22, 0), sj("と"));
  EXPECT_EQ(tableCell(NameTable::Hiragana, 7, 4), sj("・"));
  EXPECT_EQ(tableCell(NameTable::Hiragana, 8, 4), "");  // the short last row ends in blanks
  EXPECT_EQ(tableCell(NameTable::Katakana, 6, 4), sj("ヴ"));
  EXPECT_EQ(tableCell(NameTable::Katakana, 1, 1), sj("ニ"));
  EXPECT_EQ(tableCell(NameTable::Katakana, 23, 0), "");  // outside the table
  EXPECT_EQ(tableCell(NameTable::KanjiIndex, 6, 2), sj("わ"));
}

TEST(NameTables, ReadingGroupsFillTheGrid) {
  KanjiGroup nu, shi, blank;
  ASSERT_TRUE(indexGroup(2, 1, nu));  // ぬ
  EXPECT_EQ(kanjiCell(nu, 0, 0), sj("濡"));
  EXPECT_EQ(kanjiCell(nu, 1, 0), "");  // exactly one kanji
  EXPECT_FALSE(indexGroup(1, 2, blank));
  ASSERT_TRUE(indexGroup(13, 0, shi));  // し
  EXPECT_EQ(kanjiCell(shi, 0, 0), sj("仕"));
  // Cell 58 is past the end of JIS row 0x3B (0x3B45 + 57 = 0x3B7E): it continues at 0x3C21.
  EXPECT_EQ(kanjiCell(shi, 58 % kKanjiColumns, 58 / kKanjiColumns), sj("次"));
  int filled = 0;
  for (int r = 0; r < kKanjiRows; ++r)
    for (int c = 0; c < kKanjiColumns; ++c) filled += !kanjiCell(shi, c, r).empty();
  EXPECT_GT(filled, 27 * 15 * 3 / 4);  // most of the grid
  EXPECT_EQ(kanjiCell(shi, 27, 0), "");
}

TEST(NameTables, TypedNameRule) {
  struct Case {
    const char* why;
    std::string text;
    bool valid;
  } cases[] = {
      {"empty", "", true},
      {"nine full-width", sj("ナギナギナギナギナ"), true},
      {"ten full-width", sj("ナギナギナギナギナギ"), false},
      {"half-width letters", "ABC", false},
      {"a half-width letter after a full-width one", sj("ナ") + "A", false},
      {"opening lenticular bracket", sj("【ナ"), false},
      {"closing lenticular bracket", sj("ナ】"), false},
      {"half-width katakana", "\xB1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(validTypedName(c.text), c.valid) << c.why;
}

}  // namespace
}  // namespace pendrelo
