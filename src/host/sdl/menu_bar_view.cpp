/*
 * Lays out, tracks and draws a menu bar. layoutMenu turns the bar's items into parsed labels and
 * rectangles for the strip, and for the one open pop-up. MenuTracker keeps which top-level item is
 * open and which pop-up row is hot. The two draw functions paint from a layout plus the tracker's
 * state. The tracker's methods index the layout's rows into the open item's entries, so the layout
 * must be rebuilt with the tracker's open index whenever open() changes. Commands come back as
 * optional values, and an empty optional means nothing was chosen.
 */
#include "host/sdl/menu_bar_view.h"

#include <algorithm>

namespace pendrelo::host::sdl {
namespace {

constexpr int kTopPadding = 8;    // left and right of a top-level label
constexpr int kItemPadding = 20;  // left and right of a pop-up label
// Height of each pop-up row; rows stack downwards from one pixel below the strip.
constexpr int kItemHeight = 22;
// kHotColour fills both the open top-level item and the hot pop-up row.
constexpr uint32_t kStripColour = rgb(240, 240, 240), kText = rgb(0, 0, 0),
                   kGreyText = rgb(160, 160, 160), kHotColour = rgb(204, 228, 247),
                   kBorderColour = rgb(150, 150, 150), kPopupColour = rgb(249, 249, 249);

// Folds only ASCII a to z to upper case, so Latin mnemonics compare case-insensitively while any
// other character must match exactly.
char32_t upper(char32_t c) {
  return (c >= U'a' && c <= U'z') ? c - U'a' + U'A' : c;
}

// Half-open test: the left and top edges are inside and the right and bottom are not, so adjacent
// rects sharing an edge never both claim a point.
bool inside(const Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Returns the first rect that holds the point, or -1, which callers read as being over nothing.
int indexAt(const std::vector<Rect>& rects, int x, int y) {
  for (size_t i = 0; i < rects.size(); ++i)
    if (inside(rects[i], x, y)) return static_cast<int>(i);
  return -1;
}

void drawLabel(Canvas& canvas, BoxFont& font, const MenuLabel& label, int x, const Rect& row,
               uint32_t colour) {
  // Centres the font's line box in the row and moves down by the ascent to reach the baseline;
  // e.g. a 20-pixel row with line height 15 and ascent 12 gives (0 + 20 - 15) / 2 + 12 = 14.
  const int baseline = (row.top + row.bottom - font.lineHeight()) / 2 + font.ascent();
  font.draw(canvas, x, baseline, label.text, colour);
  // A label without a mnemonic gets no underline.
  if (label.underline < 0) return;
  // The underline starts after the width of the text before the mnemonic, spans only that
  // character's advance, and is one pixel tall, two below the baseline.
  const int ux = x + font.textWidth(std::u32string_view(label.text).substr(0, label.underline));
  const int uw = font.advance(label.text[static_cast<size_t>(label.underline)]);
  fillRect(canvas, {ux, baseline + 2, ux + uw, baseline + 3}, colour);
}

}  // namespace

// Drops each '&' that marks a character and keeps the marked character, so '&&' yields one literal
// '&'. Only the first character marked this way becomes the mnemonic, and underline is its index
// in the stripped text. E.g. "Fi&le &&Edit" gives text "File &Edit", mnemonic 'L' and underline 2.
MenuLabel parseMenuLabel(std::string_view utf8) {
  MenuLabel out;
  const std::u32string raw = decodeUtf8(utf8);
  for (size_t i = 0; i < raw.size(); ++i) {
    // A '&' as the last character has nothing to mark and stays in the text.
    if (raw[i] == U'&' && i + 1 < raw.size()) {
      ++i;
      if (raw[i] != U'&' && out.mnemonic == 0) {
        out.mnemonic = upper(raw[i]);
        out.underline = static_cast<int>(out.text.size());
      }
    }
    out.text.push_back(raw[i]);
  }
  return out;
}

// Always builds one top rect per item. Only when open is a valid index does it also fill the
// pop-up fields; -1 or any out-of-range value leaves them empty.
MenuLayout layoutMenu(BoxFont& font, const std::vector<MenuBarItem>& bar, int width, int open) {
  MenuLayout layout;
  int left = 0, right = width;
  for (const MenuBarItem& top : bar) layout.labels.push_back(parseMenuLabel(top.text));
  layout.tops.resize(bar.size());
  // Left-aligned items from the left edge; the right-aligned ones (and all after them) from
  // the right edge, as a window's menu bar places them.
  size_t firstRight = bar.size();
  for (size_t i = 0; i < bar.size(); ++i)
    if (bar[i].rightAligned) {
      firstRight = i;
      break;
    }
  for (size_t i = 0; i < firstRight; ++i) {
    int w = font.textWidth(layout.labels[i].text) + 2 * kTopPadding;
    layout.tops[i] = {left, 0, left + w, kMenuStripHeight};
    left += w;
  }
  // Walks backwards so the last item sits flush against width and earlier ones stack leftwards;
  // e.g. width 800 with right items 40 and 50 wide puts the last at [750, 800) and the other at
  // [710, 750).
  for (size_t i = bar.size(); i-- > firstRight;) {
    int w = font.textWidth(layout.labels[i].text) + 2 * kTopPadding;
    layout.tops[i] = {right - w, 0, right, kMenuStripHeight};
    right -= w;
  }
  if (open < 0 || open >= static_cast<int>(bar.size())) return layout;
  const MenuBarItem& top = bar[static_cast<size_t>(open)];
  int itemsWidth = 0;
  for (const MenuBarItem& item : top.items) {
    layout.itemLabels.push_back(parseMenuLabel(item.text));
    itemsWidth = std::max(itemsWidth, font.textWidth(layout.itemLabels.back().text));
  }
  // The rows are as wide as the widest label plus padding on both sides; the panel adds a
  // one-pixel border on each side.
  const int w = itemsWidth + 2 * kItemPadding;
  const Rect& anchor = layout.tops[static_cast<size_t>(open)];
  // Starts under its top-level item but is pulled left so the bordered panel (w + 2) ends inside
  // width, and it never goes left of 0; e.g. width 800, w 200 and an anchor at 700 give x = 598.
  const int x = std::clamp(anchor.left, 0, std::max(0, width - w - 2));
  int y = kMenuStripHeight + 1;
  for (size_t i = 0; i < top.items.size(); ++i, y += kItemHeight)
    layout.items.push_back({x + 1, y, x + 1 + w, y + kItemHeight});
  // The panel runs from the strip's bottom edge to one pixel past the last row, leaving a
  // one-pixel frame around the rows.
  layout.popup = {x, kMenuStripHeight, x + w + 2, y + 1};
  return layout;
}

// Expects a valid top-level index. An item without a pop-up is a plain command: any open menu
// closes, and the command comes back only when the item is enabled and its command is non-zero. A
// disabled item with a pop-up changes nothing; an enabled one opens with no row hot.
std::optional<int32_t> MenuTracker::openOrChoose(const std::vector<MenuBarItem>& bar, int index) {
  const MenuBarItem& top = bar[static_cast<size_t>(index)];
  if (top.items.empty()) {
    close();
    if (top.enabled && top.command != 0) return top.command;
    return std::nullopt;
  }
  if (!top.enabled) return std::nullopt;
  open_ = index;
  hot_ = -1;
  return std::nullopt;
}

// The strip is tested before the pop-up, so a press on the strip always acts on the strip, and
// pressing the open item closes it. A press inside the open panel is taken but does nothing,
// leaving the choice to the release. Anywhere else closes the menu, and over then says whether the
// press still lay within the strip's height, e.g. in a gap between items.
std::optional<int32_t> MenuTracker::press(const std::vector<MenuBarItem>& bar,
                                          const MenuLayout& layout, int x, int y, bool& over) {
  over = true;
  const int top = indexAt(layout.tops, x, y);
  if (top >= 0) {
    if (top == open_) {
      close();
      return std::nullopt;
    }
    return openOrChoose(bar, top);
  }
  if (isOpen() && inside(layout.popup, x, y)) return std::nullopt;
  over = y >= 0 && y < kMenuStripHeight;
  close();
  return std::nullopt;
}

// Only the pop-up's rows count, so a release on the strip, on the border or outside keeps the menu
// open.
std::optional<int32_t> MenuTracker::release(const std::vector<MenuBarItem>& bar,
                                            const MenuLayout& layout, int x, int y) {
  if (!isOpen()) return std::nullopt;
  const int item = indexAt(layout.items, x, y);
  if (item < 0) return std::nullopt;
  const MenuBarItem& chosen = bar[static_cast<size_t>(open_)].items[static_cast<size_t>(item)];
  if (!chosen.enabled) return std::nullopt;
  close();
  return chosen.command;
}

bool MenuTracker::hover(const std::vector<MenuBarItem>& bar, const MenuLayout& layout, int x,
                        int y) {
  if (!isOpen()) return false;
  const int before = hot_, openBefore = open_;
  const int top = indexAt(layout.tops, x, y);
  // Sliding along the strip moves the open pop-up, as a menu bar does.
  if (top >= 0 && top != open_ && !bar[static_cast<size_t>(top)].items.empty() &&
      bar[static_cast<size_t>(top)].enabled) {
    open_ = top;
    hot_ = -1;
  } else {
    // Off the strip, over the open item, or over an item that cannot open, the hot row follows the
    // pointer and becomes -1 between or outside the rows.
    hot_ = indexAt(layout.items, x, y);
  }
  return hot_ != before || open_ != openBefore;
}

// Each top-level label is compared in order with the upper-cased letter, and the first match wins.
// taken reports the match even when nothing opened or was chosen. When a pop-up opens, its first
// enabled row becomes hot.
std::optional<int32_t> MenuTracker::mnemonic(const std::vector<MenuBarItem>& bar, char32_t letter,
                                             bool& taken) {
  taken = false;
  for (size_t i = 0; i < bar.size(); ++i) {
    if (parseMenuLabel(bar[i].text).mnemonic != upper(letter)) continue;
    taken = true;
    std::optional<int32_t> command = openOrChoose(bar, static_cast<int>(i));
    if (isOpen()) moveHot(bar, 1);
    return command;
  }
  return std::nullopt;
}

// Steps through the open pop-up's rows with wrap-around until an enabled one is found. It tries at
// most count rows, so an empty or all-disabled pop-up leaves hot unchanged. From no hot row, a
// step of 1 lands on row 0 and a step of -1 on the last row; e.g. count 4 with step -1 gives (0 -
// 1 + 4) % 4 = 3.
void MenuTracker::moveHot(const std::vector<MenuBarItem>& bar, int step) {
  const auto& items = bar[static_cast<size_t>(open_)].items;
  const int count = static_cast<int>(items.size());
  for (int tries = 0, at = hot_; tries < count; ++tries) {
    at = ((at < 0 && step < 0 ? 0 : at) + step + count) % count;
    if (items[static_cast<size_t>(at)].enabled) {
      hot_ = at;
      return;
    }
  }
}

std::optional<int32_t> MenuTracker::key(const std::vector<MenuBarItem>& bar, int32_t key) {
  if (!isOpen()) return std::nullopt;
  const int count = static_cast<int>(bar.size());
  switch (key) {
    case vk::kEscape:
      close();
      return std::nullopt;
    case vk::kUp:
    case vk::kDown:
      moveHot(bar, key == vk::kUp ? -1 : 1);
      return std::nullopt;
    case vk::kLeft:
    case vk::kRight: {
      // To the next pop-up that can open; plain command items are passed over.
      for (int at = open_, tries = 0; tries < count; ++tries) {
        at = (at + (key == vk::kLeft ? -1 : 1) + count) % count;
        const MenuBarItem& top = bar[static_cast<size_t>(at)];
        if (!top.items.empty() && top.enabled) {
          open_ = at;
          hot_ = -1;
          moveHot(bar, 1);
          break;
        }
      }
      return std::nullopt;
    }
    case vk::kReturn: {
      // Return with no hot row is ignored and the menu stays open.
      if (hot_ < 0) return std::nullopt;
      const MenuBarItem& item = bar[static_cast<size_t>(open_)].items[static_cast<size_t>(hot_)];
      close();
      return item.command;
    }
    default:
      break;
  }
  // Any other key is tried as a mnemonic of the open pop-up. Only keys 'A' to 'Z' and enabled
  // items match, and the first match closes the menu and returns its command.
  for (const MenuBarItem& item : bar[static_cast<size_t>(open_)].items) {
    if (key >= 'A' && key <= 'Z' && item.enabled &&
        parseMenuLabel(item.text).mnemonic == static_cast<char32_t>(key)) {
      close();
      return item.command;
    }
  }
  return std::nullopt;
}

void drawMenuStrip(Canvas& canvas, BoxFont& font, const std::vector<MenuBarItem>& bar,
                   const MenuLayout& layout, const MenuTracker& tracker) {
  // Paints the full canvas width, then highlights the open item behind its label; disabled items
  // are drawn grey.
  fillRect(canvas, {0, 0, canvas.width, kMenuStripHeight}, kStripColour);
  for (size_t i = 0; i < bar.size(); ++i) {
    const Rect& r = layout.tops[i];
    if (static_cast<int>(i) == tracker.open()) fillRect(canvas, r, kHotColour);
    drawLabel(canvas, font, layout.labels[i], r.left + kTopPadding, r,
              bar[i].enabled ? kText : kGreyText);
  }
}

void drawMenuPopup(Canvas& canvas, BoxFont& font, const std::vector<MenuBarItem>& bar,
                   const MenuLayout& layout, const MenuTracker& tracker) {
  // Draws nothing while closed or when the pop-up has no rows.
  if (!tracker.isOpen() || layout.items.empty()) return;
  fillRect(canvas, layout.popup, kPopupColour);
  frameRect(canvas, layout.popup, kBorderColour);
  // These must be the entries the layout was built from, since layout indices are used on them.
  const auto& items = bar[static_cast<size_t>(tracker.open())].items;
  for (size_t i = 0; i < layout.items.size(); ++i) {
    const Rect& r = layout.items[i];
    // The hot highlight shows only on enabled rows.
    if (static_cast<int>(i) == tracker.hot() && items[i].enabled) fillRect(canvas, r, kHotColour);
    drawLabel(canvas, font, layout.itemLabels[i], r.left + kItemPadding, r,
              items[i].enabled ? kText : kGreyText);
  }
}

}  // namespace pendrelo::host::sdl
