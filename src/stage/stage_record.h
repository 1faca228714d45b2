// The stage's part of a saved game: a 32,648-byte record of the background or event screen,
// the character slots, the screen buttons, the effects, the scrolling display, the movie and the
// message windows, written and read field by field. Also rebuilds the screen in place.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace pendrelo {

struct Engine;

// Fills a 32,648-byte area (cleared first) from the live state; changes nothing live.
void stageCapture(Engine& e, std::span<uint8_t> record);
// Why the record would index out of range (window, button, thumbnail, channel or slot fields),
// or empty when it is sound.
std::string stageRecordFault(std::span<const uint8_t> record);
// Rebuilds the stage from a record. False when the background picture could not be loaded: the
// rest is then not restored and the screen keeps what it showed.
bool stageRestore(Engine& e, std::span<const uint8_t> record);
// Brings back the visible message windows with their pages and the overlay picture; the last
// step of loading a game.
void restoreSavedWindows(Engine& e, std::span<const uint8_t> record);
// The in-place rebuild when a fast-forward ends at a message or stops on command: capture,
// release the stage's pictures, restore, then empty the page store and the read-back log.
void rebuildStageInPlace(Engine& e);

}  // namespace pendrelo
