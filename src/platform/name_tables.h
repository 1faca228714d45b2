// The character tables of the name entry: the kana tables, the kanji index with its reading
// groups, the JIS to Shift-JIS conversion the kanji grid is made with, and the dialog's rule
// for a typed name.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pendrelo {

constexpr int kKanaColumns = 23, kKanaRows = 5;
constexpr int kIndexColumns = 23, kIndexRows = 3;
constexpr int kKanjiColumns = 27, kKanjiRows = 15;
constexpr int kNameCharsMax = 9;         // full-width characters of the given name
constexpr size_t kNameBytes = 20;        // the given name's buffer, terminator included
constexpr size_t kFamilyNameBytes = 50;  // the family name's buffer, terminator included

enum class NameTable { Hiragana, Katakana, KanjiIndex };

// The Shift-JIS character of a table cell; empty for a blank cell or one outside the table.
std::string tableCell(NameTable table, int column, int row);

// A reading group of the kanji index: the JIS X 0208 codes first … last.
struct KanjiGroup {
  uint16_t first = 0, last = 0;
};
// The group an index cell stands for; false for a blank cell.
bool indexGroup(int column, int row, KanjiGroup& out);

// The standard conversion; 0 for codes <= 0x20FF or >= 0x7F00 or a second byte outside
// 0x21 … 0x7E.
uint16_t jisToShiftJis(uint16_t jis);
// The kanji at a cell of a group's 27 x 15 grid (Shift-JIS), empty past the group's end.
std::string kanjiCell(const KanjiGroup& group, int column, int row);

// What the typing dialog accepts: fewer than 19 bytes, only two-byte characters, and neither
// "【" nor "】".
bool validTypedName(std::string_view sjisText);

}  // namespace pendrelo
