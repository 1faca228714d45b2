/*
 * Holds the name screen's tables as UTF-8 rows and hands out cells as Shift-JIS. Kana and index
 * cells are found by counting UTF-8 characters along a row, and the blank marker maps to empty
 * text. Index labels map to JIS X 0208 ranges through kGroups, which kanjiCell lays over a 27 x 15
 * grid and converts cell by cell with jisToShiftJis. validTypedName checks what the typing dialog
 * returns.
 */
#include "platform/name_tables.h"

#include <array>
#include <vector>

#include "base/sjis.h"

namespace pendrelo {
namespace {

// Cells are compared with this marker by value. utf8Cell also returns it for columns past a row's
// end, so short rows read as blank.
constexpr std::string_view kBlank = "□";

// Rows as they appear on screen (UTF-8); "□" is a blank cell and short rows end in blanks.
constexpr std::array<std::string_view, kKanaRows> kHiragana = {
    "あいうえお□かきくけこ□さしすせそ□たちつてと",
    "なにぬねの□はひふへほ□まみむめも□や□ゆ□よ",
    "らりるれろ□わ□を□ん□ぁぃぅぇぉ□っゃゅょゎ",
    "がぎぐげご□ざじずぜぞ□だぢづでど□ばびぶべぼ",
    "ぱぴぷぺぽ□ー・",
};
constexpr std::array<std::string_view, kKanaRows> kKatakana = {
    "アイウエオ□カキクケコ□サシスセソ□タチツテト",
    "ナニヌネノ□ハヒフヘホ□マミムメモ□ヤ□ユ□ヨ",
    "ラリルレロ□ワ□ヲ□ン□ァィゥェォ□ッャュョヮ",
    "ガギグゲゴ□ザジズゼゾ□ダヂヅデド□バビブベボ",
    "パピプペポ□ヴー・",
};
// The blanks between the last row's labels match no group in kGroups.
constexpr std::array<std::string_view, kIndexRows> kIndex = {
    "あいうえお□かきくけこ□さしすせそ□たちつてと",
    "なにぬねの□はひふへほ□まみむめも□らりるれろ",
    "や□ゆ□よ□わ",
};

struct GroupRow {
  std::string_view label;
  KanjiGroup range;
};
// The level-1 kanji whose reading starts with the label's kana.
constexpr GroupRow kGroups[] = {
    {"あ", {0x3021, 0x3049}}, {"い", {0x304A, 0x3124}}, {"う", {0x3125, 0x3140}},
    {"え", {0x3141, 0x3176}}, {"お", {0x3177, 0x323B}}, {"か", {0x323C, 0x346A}},
    {"き", {0x346B, 0x3664}}, {"く", {0x3665, 0x3734}}, {"け", {0x3735, 0x3842}},
    {"こ", {0x3843, 0x3A32}}, {"さ", {0x3A33, 0x3B44}}, {"し", {0x3B45, 0x3F5A}},
    {"す", {0x3F5B, 0x4023}}, {"せ", {0x4024, 0x4138}}, {"そ", {0x4139, 0x423D}},
    {"た", {0x423E, 0x434C}}, {"ち", {0x434D, 0x4444}}, {"つ", {0x4445, 0x4461}},
    {"て", {0x4462, 0x4545}}, {"と", {0x4546, 0x465F}}, {"な", {0x4660, 0x4672}},
    {"に", {0x4673, 0x4727}}, {"ぬ", {0x4728, 0x4728}}, {"ね", {0x4729, 0x4734}},
    {"の", {0x4735, 0x4742}}, {"は", {0x4743, 0x485A}}, {"ひ", {0x485B, 0x4953}},
    {"ふ", {0x4954, 0x4A39}}, {"へ", {0x4A3A, 0x4A5C}}, {"ほ", {0x4A5D, 0x4B5F}},
    {"ま", {0x4B60, 0x4C22}}, {"み", {0x4C23, 0x4C32}}, {"む", {0x4C33, 0x4C3C}},
    {"め", {0x4C3D, 0x4C4D}}, {"も", {0x4C4E, 0x4C68}}, {"ら", {0x4D65, 0x4D77}},
    {"り", {0x4D78, 0x4E5B}}, {"る", {0x4E5C, 0x4E60}}, {"れ", {0x4E61, 0x4F23}},
    {"ろ", {0x4F24, 0x4F40}}, {"や", {0x4C69, 0x4C7A}}, {"ゆ", {0x4C7B, 0x4D3C}},
    {"よ", {0x4D3D, 0x4D64}}, {"わ", {0x4F41, 0x4F53}},
};

// The UTF-8 character at a column of a row; blanks past its end.
std::string_view utf8Cell(std::string_view row, int column) {
  // The byte length comes from the lead byte: 4 from 0xF0, 3 from 0xE0, 2 from 0xC0, otherwise 1.
  // Kana take 3 bytes each, so column 2 starts at byte 6.
  size_t at = 0;
  for (int c = 0; at < row.size(); ++c) {
    size_t len = 1;
    const auto lead = static_cast<unsigned char>(row[at]);
    if (lead >= 0xF0)
      len = 4;
    else if (lead >= 0xE0)
      len = 3;
    else if (lead >= 0xC0)
      len = 2;
    if (c == column) return row.substr(at, len);
    at += len;
  }
  return kBlank;
}

// Does no bounds check of its own; callers go through utf8TableCell.
std::string_view rowOf(NameTable table, int row) {
  switch (table) {
    case NameTable::Hiragana:
      return kHiragana[static_cast<size_t>(row)];
    case NameTable::Katakana:
      return kKatakana[static_cast<size_t>(row)];
    case NameTable::KanjiIndex:
      break;
  }
  return kIndex[static_cast<size_t>(row)];
}

std::string_view utf8TableCell(NameTable table, int column, int row) {
  const bool index = table == NameTable::KanjiIndex;
  // Negative or out-of-range coordinates give a blank rather than indexing past the arrays.
  if (column < 0 || row < 0 || column >= (index ? kIndexColumns : kKanaColumns) ||
      row >= (index ? kIndexRows : kKanaRows))
    return kBlank;
  return utf8Cell(rowOf(table, row), column);
}

}  // namespace

std::string tableCell(NameTable table, int column, int row) {
  std::string_view cell = utf8TableCell(table, column, row);
  return cell == kBlank ? std::string() : sjis::fromUtf8(cell);
}

bool indexGroup(int column, int row, KanjiGroup& out) {
  std::string_view label = utf8TableCell(NameTable::KanjiIndex, column, row);
  // The search is by label, so the order of kGroups does not matter; a blank label matches none.
  for (const GroupRow& g : kGroups) {
    if (g.label != label) continue;
    out = g.range;
    return true;
  }
  return false;
}

uint16_t jisToShiftJis(uint16_t jis) {
  const int high = jis >> 8, low = jis & 0xFF;
  if (jis <= 0x20FF || jis >= 0x7F00 || low < 0x21 || low > 0x7E) return 0;
  // 0x3021 has an even high byte 0x30: lead = (49 >> 1) + 0x70 = 0x88 and trail = 0x21 + 0x7E =
  // 0x9F, giving 0x889F. For the odd high byte 0x31, 0x3121 gives 0x89 and 0x21 + 0x1F = 0x40.
  const int lead = ((high + 1) >> 1) + (high <= 0x5E ? 0x70 : 0xB0);
  const int trail = low + ((high & 1) != 0 ? (low >= 0x60 ? 0x20 : 0x1F) : 0x7E);
  return static_cast<uint16_t>((lead << 8) | trail);
}

std::string kanjiCell(const KanjiGroup& group, int column, int row) {
  if (column < 0 || column >= kKanjiColumns || row < 0 || row >= kKanjiRows) return {};
  const int i = column + kKanjiColumns * row;
  // Each JIS row holds 94 codes. For first = 0x304A, cell 53 gives 0x307F. Its low byte is past
  // 0x7E, so adding 162 makes it 0x3121, the start of the next row.
  int code = (i / 94) * 256 + group.first + i % 94;
  if ((code & 0xFF) > 0x7E) code += 162;  // past the row's last cell: into the next JIS row
  // Cells past the group's last code are empty, and drawTable stops the row there.
  if (code > group.last) return {};
  const uint16_t sjis = jisToShiftJis(static_cast<uint16_t>(code));
  if (sjis == 0) return {};
  return std::string{static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
}

bool validTypedName(std::string_view text) {
  // At most 18 bytes, which is nine two-byte characters and matches kNameCharsMax.
  if (text.size() >= 19) return false;
  for (size_t at = 0; at < text.size(); at += 2) {
    // The walk steps two bytes at a time. A single-byte character or a lone lead byte at the end
    // rejects the text.
    if (!sjis::isLeadByte(static_cast<uint8_t>(text[at])) || at + 1 >= text.size()) return false;
    const int code = (static_cast<uint8_t>(text[at]) << 8) | static_cast<uint8_t>(text[at + 1]);
    if (code == 0x8179 || code == 0x817A) return false;  // 【 and 】 mark names in the script
  }
  return true;
}

}  // namespace pendrelo
