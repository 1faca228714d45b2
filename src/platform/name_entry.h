// The player-name entry: a modal screen with the name in large type, the kana tables, the kanji
// by reading and eight buttons, and a dialog that takes the name from the input method. The
// given name is the configuration's "name" ("%p"); the family name ("%f") is edited through
// the dialog when the screen is opened with a non-zero argument.
#pragma once
#include <cstdint>
#include <string>

namespace pendrelo {

struct Engine;

// Screen layout: the name field, the buttons' column, the table and the kanji index.
constexpr int kNameX = 337, kNameY = 57, kNameHeight = 46;
constexpr int kNameButtonX = 12, kNameButtonWidth = 88, kNameButtonHeight = 24;
constexpr int kNameButtonTops[8] = {211, 236, 261, 286, 336, 361, 411, 436};
constexpr int kTableX = 113, kTableY = 211, kIndexY = 124, kCellSize = 25, kCellTextHeight = 23;
// The pictures: background k + 1 and the button sheet k + 41 (event pictures).
constexpr int kNameBackgroundOffset = 1, kNameSheetOffset = 41;

// Runs the screen with the scenario's argument k until the player confirms a name (1) or the
// engine is ending or a slot is being loaded (0, the name the screen started with put back).
int32_t nameEntry(Engine& e, int32_t k);

// The typing dialog: starts with `text` (Shift-JIS) selected; true with the new text when the
// player chose "決定", false when the engine is ending.
bool nameDialog(Engine& e, std::string& text);

// Removes the last two-byte character of a name; every name this screen makes is full-width.
void dropLastCharacter(std::string& name);

}  // namespace pendrelo
