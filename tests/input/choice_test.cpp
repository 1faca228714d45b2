/*
 * Exercises the choice box built from the engine's pending text lines. It covers the box's width
 * and placement rules and answers by mouse, arrows, Return and the right button, with disabled
 * lines, the added hint item and auto mode. usePending fills the pending lines before each
 * runChoice, which takes them up, as the emptied list after an answer shows. itemPoint works out
 * click positions from the same choiceBoxRect the box is placed by.
 */
#include "input/choice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "input_fixture.h"
#include "text/message_window.h"

namespace pendrelo {
namespace {

using testing::InputEngine;

// The pending lines the choice takes its items from: text and line flag.
void usePending(InputEngine& t, const std::vector<std::pair<std::string, int>>& lines) {
  // Each pair becomes one pending line; the rows here use flag 1 to mark a line that cannot be
  // chosen.
  for (const auto& [text, flag] : lines)
    appendPendingLine(t.e(), text, 0, static_cast<uint8_t>(flag));
}

// The longest item, "second answer", is 13 bytes long, which is the maxLength the mouse tests pass
// to itemPoint.
const std::vector<std::pair<std::string, int>> kThree = {
    {"first answer", 0}, {"second answer", 0}, {"third answer", 0}};

// Screen point at the middle of item i of the box.
std::string itemPoint(int count, int maxLength, int i) {
  Rect r = choiceBoxRect(count, maxLength, 800, 600);
  // Items lie 36 pixels apart from the box's top, so 16 down from an item's start lands inside
  // item i; x is the box's centre.
  int x = (r.left + r.right) / 2, y = r.top + i * 36 + 16;
  return std::to_string(x) + " " + std::to_string(y);
}

TEST(ChoiceGeometry, WidthAndPlacement) {
  EXPECT_EQ(choiceBoxWidth(16), 296);
  EXPECT_EQ(choiceBoxWidth(0), 100);
  EXPECT_EQ(choiceBoxWidth(3), 128);  // 37 mod 28 = 9: no extra piece
  EXPECT_EQ(choiceBoxWidth(5), 156);  // 62 mod 28 = 6, 5 * 25 / 56 = 2
  Rect r = choiceBoxRect(3, 16, 800, 600);
  // The box is centred horizontally. For three items it is 3 * 36 = 108 tall and centred on y =
  // 200.
  EXPECT_EQ(r.left, (800 - 296) / 2);
  EXPECT_EQ(r.top, 200 - 54);
  EXPECT_EQ(r.bottom - r.top, 108);
  // Sixteen items would rise above the screen, so the top clamps to 0. On a screen 200 tall, the
  // box's bottom sits 20 above the screen's bottom instead.
  Rect tall = choiceBoxRect(16, 16, 800, 600);
  EXPECT_EQ(tall.top, 0);
  Rect low = choiceBoxRect(3, 16, 800, 200);
  EXPECT_EQ(low.top, 200 - 108 - 20);
}

TEST(Choice, AnsweredByMouse) {
  InputEngine t("400 move " + itemPoint(3, 13, 1) + "\n500 click " + itemPoint(3, 13, 1) + "\n");
  usePending(t, kThree);
  // Moving to item 1 and clicking it answers 1, and the answer also clears the selection mode and
  // the pending lines.
  EXPECT_EQ(runChoice(t.e(), 3, false, false), 1);
  EXPECT_EQ(t.in().choice.boxState, 2);
  EXPECT_EQ(t.in().selectionMode, kSelectNone);
  EXPECT_TRUE(t.e().st.text.pendingLines.empty());
}

TEST(Choice, AnsweredByKeyboard) {
  struct Row {
    std::string keys;
    int result;
  } rows[] = {
      {"100 down Down\n110 up Down\n200 down Down\n210 up Down\n", 1},
      {"100 down Right\n110 up Right\n", 2},
      {"100 down Up\n110 up Up\n", 2},  // wraps from nothing to the last
      {"100 down Numpad2\n110 up Numpad2\n", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.keys);
    // Return at 400 ms chooses whatever the arrows selected. Starting with nothing selected, Right
    // and Up go to the last item, while Down and Numpad2 go to the first.
    InputEngine t(row.keys + "400 down Return\n420 up Return\n");
    usePending(t, kThree);
    EXPECT_EQ(runChoice(t.e(), 3, false, false), row.result);
  }
}

TEST(Choice, DisabledItemsCannotBeChosen) {
  InputEngine t("100 down Right\n110 up Right\n400 down Return\n420 up Return\n");
  // Right would reach the disabled last item, so the answer is item 1.
  usePending(t, {{"one", 0}, {"two", 0}, {"three", 1}});
  EXPECT_EQ(runChoice(t.e(), 3, false, false), 1);
  // The click at 300 ms on disabled item 2 is ignored, and the click on item 0 at 600 ms answers.
  InputEngine u("300 click " + itemPoint(3, 5, 2) + "\n600 click " + itemPoint(3, 5, 0) + "\n");
  usePending(u, {{"one", 0}, {"two", 0}, {"three", 1}});
  EXPECT_EQ(runChoice(u.e(), 3, false, false), 0);
  EXPECT_GE(u.now(), 600u);
}

TEST(Choice, CancelAndHintValues) {
  struct Row {
    int hint, extras;
    bool allowHint;
    int result;
  } rows[] = {{0, 0, false, 3}, {1, 0, true, 4}, {2, 1, true, 3}, {0, 0, true, 4}};
  // The right click cancels. The rows expect the item count, 3, without allowHint or in the extras
  // row, and 4 in the other two rows that allow the hint.
  for (const Row& row : rows) {
    InputEngine t("300 rclick 5 5\n");
    t.e().st.persist.config.hint = row.hint;
    t.e().st.vm.extrasMode = row.extras;
    usePending(t, kThree);
    EXPECT_EQ(runChoice(t.e(), 3, true, row.allowHint), row.result);
  }
}

TEST(Choice, TheHintItemIsAddedAndChosen) {
  InputEngine t("100 down Right\n110 up Right\n400 down Return\n420 up Return\n");
  t.e().st.persist.config.hint = 1;
  usePending(t, kThree);
  // With hint 1 and allowHint, a fourth item follows the three lines, so Right selects it and
  // Return answers 3.
  EXPECT_EQ(runChoice(t.e(), 3, false, true), 3);
  InputEngine u("100 down Right\n110 up Right\n400 down Return\n420 up Return\n");
  usePending(u, kThree);
  EXPECT_EQ(runChoice(u.e(), 3, false, true), 2);  // "hint" 0 adds nothing
}

TEST(Choice, OnlyThePendingLinesAreShown) {
  InputEngine t("100 down Right\n110 up Right\n400 down Return\n420 up Return\n");
  usePending(t, {{"a", 0}, {"b", 0}});
  // Only two lines are pending though five were asked for, so Right selects item 1.
  EXPECT_EQ(runChoice(t.e(), 5, false, false), 1);
}

TEST(Choice, AClickBesideTheItemsStopsSkipAndIsDropped) {
  InputEngine t("300 click 5 5\n600 click " + itemPoint(3, 13, 2) + "\n");
  usePending(t, kThree);
  // The click at (5, 5) lies outside the box: it turns auto mode off and is not taken as an
  // answer, so the later click on item 2 decides.
  t.in().auto_mode = true;
  EXPECT_EQ(runChoice(t.e(), 3, false, false), 2);
  EXPECT_FALSE(t.in().auto_mode);
}

}  // namespace
}  // namespace pendrelo
