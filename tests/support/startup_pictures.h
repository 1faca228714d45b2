// Picture archives for end-to-end game folders: every run loads a few pictures at start-up
// (the system parts, the choice parts, the frame of message window class 0 and the tile
// pattern), so each test's game folder holds small ones at those numbers.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pendrelo::testing {

using Bytes = std::vector<uint8_t>;

// A PNG of w x h pixels given as B,G,R,A bytes, top row first (alpha kept when withAlpha).
Bytes pngOf(int w, int h, const Bytes& bgra, bool withAlpha);
// A PNG of one colour (0xAARRGGBB; an alpha of 255 gives a 3-channel picture).
Bytes solidPng(int w, int h, uint32_t argb);
// A picture entry of the archives: a packed entry flagged as a picture around a PNG.
Bytes pictureEntry(const Bytes& png);

// Pictures by number: event pictures go to "gall%d.dat", layer pictures to "pall%d.dat".
struct GamePictures {
  std::map<int, Bytes> event, layer;  // PNG streams
  bool helpArchive = true;  // write "thelp.dat" (the message box's pictures, the tooltips)
};
// The help archive: entry 0 the box frame (24 x 24 of 8 x 8 tiles), entry 1 the button cells
// (4 labels x 3 states of 96 x 34, each state its own colour), and tooltip texts at the entries
// the system buttons name.
std::vector<Bytes> helpArchiveEntries();
// The small start-up pictures, with `extra` added (or replacing them), written into the game
// folder's picture archives, and the help archive.
void writeStartupPictures(const std::string& gameFolder, const GamePictures& extra = {});

}  // namespace pendrelo::testing
