/*
 * Checks the message box view: UTF-8 decoding, the layout that layoutBox makes from a caption,
 * text and a button set, the focus, hover and press state BoxInteraction keeps over a finished
 * layout, and drawBox painting from both. The fixture opens a 16-pixel font found by
 * findDialogFont and skips when none exists. A layout is built once and then shared read-only by
 * interactions, so each case starts a fresh BoxInteraction on it.
 */
#include "host/sdl/message_box_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pendrelo::host::sdl {
namespace {

class MessageBoxViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = BoxFont::open(findDialogFont(), 16);
    if (!font_) GTEST_SKIP() << "no Japanese font found through fontconfig";
  }
  std::unique_ptr<BoxFont> font_;
};

TEST(DecodeUtf8, DecodesAndReplacesBrokenSequences) {
  EXPECT_EQ(decodeUtf8("Aはい"), U"Aはい");
  // A truncated three-byte sequence gives one replacement character per leftover byte. A bad lead
  // byte such as 0xFF is replaced alone, and decoding picks up again at the next byte.
  EXPECT_EQ(decodeUtf8("\xE3\x81"), U"\uFFFD\uFFFD");
  EXPECT_EQ(decodeUtf8("\xFFx"), U"\uFFFDx");
  EXPECT_EQ(decodeUtf8("\xF0\x9F\x98\x80"), U"\U0001F600");
}

TEST_F(MessageBoxViewTest, FindsAJapaneseFaceThatDrawsKana) {
  EXPECT_GT(font_->advance(U'は'), 0);
  Canvas canvas(64, 32, rgb(255, 255, 255));
  // The baseline is put at ascent plus 2 so the glyphs start 2 pixels below the canvas top.
  font_->draw(canvas, 2, font_->ascent() + 2, U"はい", rgb(0, 0, 0));
  int dark = 0;
  // A pixel counts as inked when its low byte is under 128. More than 20 such pixels means the
  // kana were really drawn.
  for (uint32_t p : canvas.pixels) dark += (p & 0xFF) < 128;
  EXPECT_GT(dark, 20);
}

TEST_F(MessageBoxViewTest, LayoutIsCentredWithLinesAndButtons) {
  BoxLayout yesNo =
      layoutBox(*font_, "Sorvane", "ゲームを終了します。\nよろしいですか？", Buttons::YesNo);
  EXPECT_EQ(yesNo.lines.size(), 2u);
  EXPECT_EQ(yesNo.lines[0], U"ゲームを終了します。");
  // The panel is centred when left plus right equals the picture width, within one pixel of
  // rounding; the next line checks the height the same way.
  EXPECT_NEAR(yesNo.panel.left + yesNo.panel.right, kPictureWidth, 1);
  EXPECT_NEAR(yesNo.panel.top + yesNo.panel.bottom, kPictureHeight, 1);
  ASSERT_EQ(yesNo.buttons.size(), 2u);
  EXPECT_EQ(yesNo.buttons[0].label, U"はい");
  EXPECT_EQ(yesNo.buttons[1].answer, Answer::No);
  EXPECT_EQ(yesNo.closeAnswer, Answer::No);
  for (const BoxButton& b : yesNo.buttons) {
    EXPECT_GE(b.rect.left, yesNo.panel.left);
    EXPECT_LE(b.rect.right, yesNo.panel.right);
    EXPECT_LE(b.rect.bottom, yesNo.panel.bottom);
  }

  // An empty caption is replaced by エラー, and the Ok set has one button that also answers a close.
  BoxLayout ok = layoutBox(*font_, "", "x", Buttons::Ok);
  EXPECT_EQ(ok.caption, U"エラー");
  ASSERT_EQ(ok.buttons.size(), 1u);
  EXPECT_EQ(ok.closeAnswer, Answer::Ok);
}

TEST_F(MessageBoxViewTest, LongTextIsBrokenAndCutToThePicture) {
  std::string wide(400, 'W');
  std::string many;
  for (int i = 0; i < 200; ++i) many += "line\n";
  BoxLayout a = layoutBox(*font_, "c", wide, Buttons::Ok);
  EXPECT_GT(a.lines.size(), 1u);
  // 400 W's are wider than the picture, so they must wrap into several lines, none wider than the
  // picture.
  for (const auto& line : a.lines) EXPECT_LE(font_->textWidth(line), kPictureWidth);
  BoxLayout b = layoutBox(*font_, "c", many + "\tx", Buttons::Ok);
  EXPECT_GE(b.panel.top, 0);
  EXPECT_LE(b.panel.bottom, kPictureHeight);
  EXPECT_GE(b.panel.left, 0);
  EXPECT_LE(b.panel.right, kPictureWidth);
  BoxLayout tabs = layoutBox(*font_, "c", "a\tb", Buttons::Ok);
  // A tab pads to the next multiple of eight columns: "a" plus seven spaces, then "b".
  EXPECT_EQ(tabs.lines[0], U"a       b");
}

TEST_F(MessageBoxViewTest, KeysAnswerAndMoveTheFocus) {
  const BoxLayout yesNo = layoutBox(*font_, "c", "t", Buttons::YesNo);
  const BoxLayout ok = layoutBox(*font_, "c", "t", Buttons::Ok);
  struct Case {
    const BoxLayout* layout;
    std::vector<int32_t> keys;
    std::optional<Answer> answer;
  };
  // The keys are Windows virtual-key codes: 0x0D Return, 0x20 Space, 0x1B Escape, 0x59 Y, 0x4E N,
  // 0x25 Left, 0x27 Right, 0x09 Tab, 0x41 A. Focus starts on the first button and wraps, so Left
  // from Yes lands on No, and two Tabs come back to Yes. N means nothing in an Ok box.
  const Case cases[] = {
      {&yesNo, {0x0D}, Answer::Yes},
      {&yesNo, {0x20}, Answer::Yes},
      {&yesNo, {0x1B}, Answer::No},
      {&yesNo, {0x59}, Answer::Yes},
      {&yesNo, {0x4E}, Answer::No},
      {&yesNo, {0x27, 0x0D}, Answer::No},
      {&yesNo, {0x27, 0x25, 0x0D}, Answer::Yes},
      {&yesNo, {0x09, 0x09, 0x0D}, Answer::Yes},
      {&yesNo, {0x25, 0x0D}, Answer::No},
      {&yesNo, {0x41}, std::nullopt},
      {&ok, {0x0D}, Answer::Ok},
      {&ok, {0x1B}, Answer::Ok},
      {&ok, {0x4E}, std::nullopt},
      {&ok, {0x27, 0x0D}, Answer::Ok},
  };
  for (const Case& c : cases) {
    BoxInteraction box(*c.layout);
    std::optional<Answer> answer;
    // Only the answer after the last key is kept.
    for (int32_t key : c.keys) answer = box.keyDown(key, false);
    EXPECT_EQ(answer, c.answer) << "keys starting " << c.keys[0] << " count " << c.keys.size();
  }
  BoxInteraction held(yesNo);
  // A Return reported as a repeat (the second argument true) answers nothing.
  EXPECT_EQ(held.keyDown(0x0D, true), std::nullopt);
}

TEST_F(MessageBoxViewTest, AButtonAnswersWhenPressedAndReleasedOnIt) {
  const BoxLayout layout = layoutBox(*font_, "c", "t", Buttons::YesNo);
  const Rect yes = layout.buttons[0].rect, no = layout.buttons[1].rect;
  BoxInteraction box(layout);
  box.mouseMove(no.left + 2, no.top + 2);
  EXPECT_EQ(box.hovered(), 1);
  box.mouseDown(no.left + 2, no.top + 2);
  EXPECT_EQ(box.pressed(), 1);
  EXPECT_EQ(box.focused(), 1);
  // The button answers only when release and press fall on the same button, so dragging from No to
  // Yes gives nothing.
  EXPECT_EQ(box.mouseUp(yes.left + 2, yes.top + 2), std::nullopt);  // dragged off
  box.mouseDown(no.left + 2, no.top + 2);
  // right minus 1 and bottom minus 1 still count as inside, so the rectangle's right and bottom
  // edges are exclusive.
  EXPECT_EQ(box.mouseUp(no.right - 1, no.bottom - 1), Answer::No);
  box.mouseDown(0, 0);
  EXPECT_EQ(box.mouseUp(0, 0), std::nullopt);
  box.mouseDown(yes.left, yes.top);
  EXPECT_EQ(box.mouseUp(yes.left, yes.top), Answer::Yes);
}

TEST_F(MessageBoxViewTest, DrawingLeavesThePictureOutsideThePanelAlone) {
  const BoxLayout layout = layoutBox(*font_, "Sorvane", "はい？", Buttons::YesNo);
  Canvas canvas(kPictureWidth, kPictureHeight, rgb(10, 200, 30));
  BoxInteraction box(layout);
  drawBox(canvas, *font_, layout, box);
  EXPECT_EQ(canvas.row(0)[0], rgb(10, 200, 30));
  EXPECT_EQ(canvas.row(layout.panel.top - 1)[400], rgb(10, 200, 30));
  // panel.top is the first painted row and panel.bottom the first row left alone, sampled at x
  // 400.
  EXPECT_NE(canvas.row(layout.panel.top)[400], rgb(10, 200, 30));
  EXPECT_NE(canvas.row(layout.panel.bottom - 1)[400], rgb(10, 200, 30));
  EXPECT_EQ(canvas.row(layout.panel.bottom)[400], rgb(10, 200, 30));
}

}  // namespace
}  // namespace pendrelo::host::sdl
