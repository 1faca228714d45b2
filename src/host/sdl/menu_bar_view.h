// The menu bar as the SDL host draws it: a strip of top-level items (the last ones
// right-aligned), the pop-up of the open item drawn over the picture, greyed items, mnemonics
// underlined; and the rules that open, move through and choose items with the pointer and the
// keys. Coordinates are those of the host's canvas with the strip's top at y = 0.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/sdl/box_font.h"
#include "host/sdl/canvas.h"

namespace pendrelo::host::sdl {

constexpr int kMenuStripHeight = 20;
constexpr int kMenuFontPixels = 13;

// A label without its '&' and the mnemonic (upper case; 0 when there is none).
struct MenuLabel {
  std::u32string text;
  char32_t mnemonic = 0;
  int underline = -1;  // index of the mnemonic in text
};
MenuLabel parseMenuLabel(std::string_view utf8);

struct MenuLayout {
  std::vector<MenuLabel> labels;
  std::vector<Rect> tops;  // one per top-level item
  // The open pop-up: its panel and one rect per item.
  Rect popup;
  std::vector<MenuLabel> itemLabels;
  std::vector<Rect> items;
};

// Lays the strip out across width; with open >= 0 also that item's pop-up below the strip.
MenuLayout layoutMenu(BoxFont& font, const std::vector<MenuBarItem>& bar, int width, int open);

// The pointer and the keys on the bar. The host routes every pointer event over the strip, and
// every event while a pop-up is open, here.
class MenuTracker {
 public:
  bool isOpen() const { return open_ >= 0; }
  int open() const { return open_; }
  int hot() const { return hot_; }
  void close() { open_ = hot_ = -1; }
  // A press on the strip opens (or closes) the item under it; a top-level command is chosen at
  // once. A press outside the strip and the pop-up closes the menu. `over` is false for a press
  // the menu did not take.
  std::optional<int32_t> press(const std::vector<MenuBarItem>& bar, const MenuLayout& layout, int x,
                               int y, bool& over);
  // Releasing over an enabled item of the open pop-up chooses it.
  std::optional<int32_t> release(const std::vector<MenuBarItem>& bar, const MenuLayout& layout,
                                 int x, int y);
  // Hover follows the pointer; true when what is drawn changed.
  bool hover(const std::vector<MenuBarItem>& bar, const MenuLayout& layout, int x, int y);
  // Alt with a top-level mnemonic; false when no item has it.
  std::optional<int32_t> mnemonic(const std::vector<MenuBarItem>& bar, char32_t letter,
                                  bool& taken);
  // Keys while open: Up, Down, Left, Right, Return, Escape and the items' mnemonics.
  std::optional<int32_t> key(const std::vector<MenuBarItem>& bar, int32_t vk);

 private:
  std::optional<int32_t> openOrChoose(const std::vector<MenuBarItem>& bar, int index);
  void moveHot(const std::vector<MenuBarItem>& bar, int step);
  int open_ = -1, hot_ = -1;
};

// The strip (y 0 … kMenuStripHeight) and, when one is open, the pop-up.
void drawMenuStrip(Canvas& canvas, BoxFont& font, const std::vector<MenuBarItem>& bar,
                   const MenuLayout& layout, const MenuTracker& tracker);
void drawMenuPopup(Canvas& canvas, BoxFont& font, const std::vector<MenuBarItem>& bar,
                   const MenuLayout& layout, const MenuTracker& tracker);

}  // namespace pendrelo::host::sdl
