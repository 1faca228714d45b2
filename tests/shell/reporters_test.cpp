/*
 * Tests fatal errors, warnings and confirmations, which record a report, show a box through the
 * test host and, for fatal errors, set kEnding. Fatal text is built as a code prefix, an optional
 * position line, the message with its detail and an ending. Length limits apply to the Shift JIS
 * form, so tests convert with sjis::fromUtf8 before measuring.
 */
#include "core/reporters.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "support/engine_fixture.h"

namespace pendrelo {
namespace {

using testing::TestEngine;

TEST(Reporters, FatalErrorWithoutBlockHasOnlyTheCodePrefix) {
  TestEngine t;
  // fatalError returns 0. Without a current scenario no position line is added.
  EXPECT_EQ(fatalError(t.e(), FatalCode::FileRead), 0);
  ASSERT_EQ(t.e().st.shell.reports.size(), 1u);
  EXPECT_EQ(
      t.e().st.shell.reports[0].text,
      "致命的エラー[13:0]\nファイルリードエラー。\nデータが壊れている、もしくはゲームディスクが"
      "挿入されてないおそれがあります。\n強制終了します。");
  EXPECT_EQ(t.e().st.shell.runState, kEnding);
  ASSERT_EQ(t.host.boxes().size(), 1u);
  EXPECT_EQ(t.host.boxes()[0].caption, "Sorvane　警告");
}

// Setting the scenario, label and background code inserts a position line between the prefix and
// the message.
TEST(Reporters, FatalErrorInsideABlockAddsThePositionLine) {
  TestEngine t;
  t.e().st.vm.currentScenario = 5;
  t.e().st.vm.currentLabel = 12;
  t.e().st.stage.background_code = 3;
  fatalError(t.e(), FatalCode::Malformed);
  EXPECT_EQ(t.e().st.shell.reports[0].text,
            "致命的エラー[9:0]\nシナリオNo.5 位置 12[] CG 3\nシナリオＣｏｄｅの解読エラー。\n"
            "データが壊れている可能性があります。\n強制終了します。");
}

// The second fatal error records no report and shows no box.
TEST(Reporters, OnlyTheFirstFatalErrorOfAGameIsShown) {
  TestEngine t;
  fatalError(t.e(), FatalCode::EventEnd);
  fatalError(t.e(), FatalCode::Malformed);
  EXPECT_EQ(t.e().st.shell.reports.size(), 1u);
  EXPECT_EQ(t.host.boxes().size(), 1u);
}

// A 300-byte detail cannot fit in 255 bytes. The ending is dropped entirely and the detail is then
// cut, so the text ends in 'x'.
TEST(Reporters, LongDetailIsCutAndTheEndingGoesFirst) {
  TestEngine t;
  std::string detail(300, 'x');
  fatalError(t.e(), FatalCode::FileOpen, detail);
  std::string shown = sjis::fromUtf8(t.e().st.shell.reports[0].text);
  EXPECT_EQ(shown.size(), 255u);
  EXPECT_EQ(shown.find(sjis::fromUtf8("強制終了")), std::string::npos);
  EXPECT_EQ(shown.back(), 'x');
}

TEST(Reporters, EndingIsCutOnACharacterBoundary) {
  TestEngine t;
  // Leaves room for part of the ending: the cut must not split a two-byte character.
  std::string prefixAndText = sjis::fromUtf8("致命的エラー[2:0]\nファイルオープン[");
  std::string tail = sjis::fromUtf8(
      "]エラー。\nデータが壊れている、ゲームディスクが挿入されてないおそれがあります。");
  // room is the byte count left for the detail and ending together. A detail of room - 5 bytes
  // leaves five bytes for the ending.
  size_t room = 255 - prefixAndText.size() - tail.size();
  fatalError(t.e(), FatalCode::FileOpen, std::string(room - 5, 'x'));
  std::string shown = sjis::fromUtf8(t.e().st.shell.reports[0].text);
  EXPECT_LE(shown.size(), 255u);
  // sjis::cut keeps the full length only if the last byte does not split a two-byte character.
  EXPECT_EQ(sjis::cut(shown, shown.size()).size(), shown.size());
  EXPECT_NE(shown.find(sjis::fromUtf8("\n強")), std::string::npos);
}

// A 200-byte title pushes the line past 127 bytes, so it is cut there.
TEST(Reporters, PositionLineIsCutTo127Bytes) {
  TestEngine t;
  t.e().st.vm.currentScenario = 7;
  t.e().st.vm.sceneTitle = std::string(200, 'a');
  EXPECT_EQ(positionLine(t.e()).size(), 127u);
}

TEST(Reporters, WarningsTakeTheirDetailAndUnknownCodesAreEmpty) {
  TestEngine t;
  warning(t.e(), WarningCode::SaveRead, "SAVE00.DAT");
  // Code 99 still records a report, but its text is empty.
  warning(t.e(), static_cast<WarningCode>(99));
  ASSERT_EQ(t.e().st.shell.reports.size(), 2u);
  EXPECT_EQ(t.e().st.shell.reports[0].text, "セーブファイル[SAVE00.DAT]が読み込めませんでした。");
  EXPECT_EQ(t.e().st.shell.reports[1].text, "");
  EXPECT_EQ(t.e().st.shell.runState, kRunning);  // the game goes on
}

TEST(Reporters, ConfirmationAnswersComeFromTheScript) {
  TestEngine t("answer no\nanswer yes\n");
  EXPECT_EQ(confirm(t.e(), ConfirmCode::Quit), 0);
  EXPECT_EQ(confirm(t.e(), ConfirmCode::MainMenu), 1);
  EXPECT_EQ(confirm(t.e(), ConfirmCode::ExtraMenu), 1);  // unanswered boxes get yes
  EXPECT_EQ(t.host.boxes()[2].text, "エクストラメニューに戻ります。よろしいですか？");
}

}  // namespace
}  // namespace pendrelo
