/*
 * Checks how menu labels are parsed and how MenuTracker turns pointer and key input into a chosen
 * command id over the bar built by gameBar. The fixture recomputes the layout from the tracker's
 * open() after each state change, because pop-up item rectangles exist only for the open menu. A
 * press or key returns the chosen id, or nothing while a pop-up opens, moves or closes. The
 * fixture skips every test when no dialog font opens, since all rectangles come from font metrics.
 */
#include "host/sdl/menu_bar_view.h"

#include <gtest/gtest.h>

#include <memory>

namespace pendrelo::host::sdl {
namespace {

TEST(MenuLabel, DropsTheAmpersandAndFindsTheMnemonic) {
  // underline is the index of the mnemonic in the shown text, or -1 when there is none. For
  // "ｾｰﾌﾞ(&S)" the shown code points are ｾ ｰ ﾌ ﾞ ( S, so S sits at 5. A lowercase letter is
  // reported uppercased. "&&" becomes one ampersand, and a lone trailing '&' is kept as it is.
  struct Case {
    const char* text;
    const char32_t* shown;
    char32_t mnemonic;
    int underline;
  } cases[] = {
      {"ｾｰﾌﾞ(&S)", U"ｾｰﾌﾞ(S)", U'S', 5},  {"目次(&c)", U"目次(c)", U'C', 3},
      {"A && B", U"A & B", 0, -1},        {"plain", U"plain", 0, -1},
      {"trailing&", U"trailing&", 0, -1},
  };
  for (const Case& c : cases) {
    MenuLabel label = parseMenuLabel(c.text);
    EXPECT_EQ(label.text, std::u32string(c.shown)) << c.text;
    EXPECT_EQ(label.mnemonic, c.mnemonic) << c.text;
    EXPECT_EQ(label.underline, c.underline) << c.text;
  }
}

// The game's bar: three greyed commands, Help, and End on the right.
std::vector<MenuBarItem> gameBar() {
  // The third field marks an enabled item and the fourth puts it at the right edge, as the tests
  // below rely on. Pop-up tops carry id 0 and hold their items in the last field.
  return {
      {40155, "ｾｰﾌﾞ(&S)", false, false, {}},
      {40154, "ﾛｰﾄﾞ(&L)", true, false, {}},
      {40126, "設定(&C)", false, false, {}},
      {0,
       "ﾍﾙﾌﾟ(&H)",
       true,
       false,
       {{40158, "目次(&C)", true, false, {}},
        {40208, "アップデート(&U)", false, false, {}},
        {40144, "情報(&G)", true, false, {}}}},
      {0,
       "終了(&E)",
       true,
       true,
       {{40156, "メインメニューに戻る(&R)", false, false, {}},
        {40004, "ゲームを終わる(&X)", true, false, {}}}},
  };
}

class MenuTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = BoxFont::open(findDialogFont(), kMenuFontPixels);
    if (!font_) GTEST_SKIP() << "no Japanese font";
  }
  // The layout is for an 800-pixel-wide strip, with the pop-up of whichever menu t has open.
  MenuLayout layout(const MenuTracker& t) { return layoutMenu(*font_, bar_, 800, t.open()); }
  static int midX(const Rect& r) { return (r.left + r.right) / 2; }
  static int midY(const Rect& r) { return (r.top + r.bottom) / 2; }

  std::unique_ptr<BoxFont> font_;
  std::vector<MenuBarItem> bar_ = gameBar();
};

TEST_F(MenuTrackerTest, ItemsSitInTheStripAndEndIsRightAligned) {
  MenuTracker t;
  MenuLayout l = layout(t);
  ASSERT_EQ(l.tops.size(), 5u);
  EXPECT_EQ(l.tops[0].left, 0);
  // Only the first four tops are chained edge to edge; the right-aligned End is checked on its
  // own, against the width of 800.
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(l.tops[i].left, l.tops[i - 1].right);
  EXPECT_EQ(l.tops[4].right, 800);
  for (const Rect& r : l.tops) EXPECT_EQ(r.bottom, kMenuStripHeight);
}

TEST_F(MenuTrackerTest, PointerOpensPopupsAndChoosesOnlyEnabledItems) {
  MenuTracker t;
  bool over = false;
  MenuLayout l = layout(t);
  // A greyed top-level command does nothing; an enabled one is chosen at once.
  EXPECT_FALSE(t.press(bar_, l, midX(l.tops[0]), 5, over).has_value());
  // An enabled top-level command returns its own id straight from the press and opens no pop-up.
  EXPECT_EQ(t.press(bar_, l, midX(l.tops[1]), 5, over), 40154);
  EXPECT_FALSE(t.isOpen());

  // Pressing a top that has children returns nothing and opens its pop-up, here index 4.
  EXPECT_FALSE(t.press(bar_, l, midX(l.tops[4]), 5, over).has_value());
  ASSERT_EQ(t.open(), 4);
  // The layout has to be rebuilt before items and popup are filled in for the newly open menu.
  l = layout(t);
  ASSERT_EQ(l.items.size(), 2u);
  EXPECT_LE(l.popup.right, 800);  // the right-aligned pop-up stays on the picture
  EXPECT_FALSE(t.release(bar_, l, midX(l.items[0]), midY(l.items[0])).has_value());  // greyed
  EXPECT_TRUE(t.isOpen());
  EXPECT_EQ(t.release(bar_, l, midX(l.items[1]), midY(l.items[1])), 40004);
  EXPECT_FALSE(t.isOpen());

  // A press elsewhere closes an open pop-up without choosing anything.
  t.press(bar_, l, midX(l.tops[3]), 5, over);
  ASSERT_TRUE(t.isOpen());
  // The press at y 500 lies outside the strip and the pop-up, so it only closes the menu and
  // leaves over false.
  EXPECT_FALSE(t.press(bar_, layout(t), 400, 500, over).has_value());
  EXPECT_FALSE(t.isOpen());
  EXPECT_FALSE(over);
}

TEST_F(MenuTrackerTest, KeysOpenMoveAndChooseSkippingGreyedItems) {
  MenuTracker t;
  bool taken = false;
  // A lowercase 'h' matches the H mnemonic, sets taken, opens Help (index 3) and highlights its
  // first item.
  EXPECT_FALSE(t.mnemonic(bar_, U'h', taken).has_value());
  EXPECT_TRUE(taken);
  EXPECT_EQ(t.open(), 3);
  EXPECT_EQ(t.hot(), 0);
  t.key(bar_, vk::kDown);
  EXPECT_EQ(t.hot(), 2) << "the greyed update item is passed over";
  EXPECT_EQ(t.key(bar_, vk::kReturn), 40144);
  EXPECT_FALSE(t.isOpen());

  t.mnemonic(bar_, U'E', taken);
  EXPECT_EQ(t.key(bar_, 'R'), std::nullopt) << "a greyed item's letter does nothing";
  EXPECT_EQ(t.key(bar_, vk::kLeft), std::nullopt);
  EXPECT_EQ(t.open(), 3) << "left goes to the previous pop-up, past the plain commands";
  EXPECT_EQ(t.key(bar_, vk::kEscape), std::nullopt);
  EXPECT_FALSE(t.isOpen());

  // No top has Q as its mnemonic, so taken comes back false and nothing opens.
  EXPECT_FALSE(t.mnemonic(bar_, U'Q', taken).has_value());
  EXPECT_FALSE(taken);
}

}  // namespace
}  // namespace pendrelo::host::sdl
