// The in-game message box: its size rules, its buttons' places, answers by script, keys and
// the right button, the fall-back when its pictures are missing, and the tooltip's timing.
#include "input/message_box.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "graphics/graphics_startup.h"
#include "input/input_fixture.h"
#include "support/archive_writer.h"
#include "support/scenario_files.h"
#include "support/startup_pictures.h"
#include "support/temp_folder.h"

namespace pendrelo {
namespace {

using namespace testing;

TEST(BoxSize, FollowsTheTextAndTheButtons) {
  struct Row {
    std::string text;
    int kind;
    int w, h;
  } rows[] = {
      {"0123456789", kBoxOk, 160, 98},           // max(120, 96) + 40; 30 + 58 + 10
      {"0123456789", kBoxYesNoCancel, 344, 98},  // the three buttons' minimum 304
      {"ab\ncd", kBoxYesNo, 240, 130},           // two lines: 57 + 58 = 115 -> 120 + 10
      {"  \n0123456789", -1, 160, 42},           // tooltip: leading blanks dropped, no buttons
      {std::string(50, 'x'), kBoxOk, 616, 130},  // 48 bytes a line: 576 + 40
  };
  for (const Row& row : rows) {
    Size s = boxSize(row.text, row.kind);
    EXPECT_EQ(s.w, row.w) << row.text;
    EXPECT_EQ(s.h, row.h) << row.text;
  }
  std::string kanji = std::string(47, 'x') + sjis::fromUtf8("あ");
  EXPECT_EQ(boxLines(kanji).size(), 2u);  // a two-byte character is never split
  EXPECT_EQ(boxButtonLefts(200, 2), (std::vector<int>{2, 102}));
  EXPECT_EQ(boxButtonLefts(304, 3), (std::vector<int>{28, 104, 180}));
  EXPECT_EQ(boxButtonLefts(160, 1), (std::vector<int>{32}));
}

class Box : public ::testing::Test {
 protected:
  explicit Box(const std::string& script = "") : ie(script) {}
  void SetUp() override {
    Engine& en = ie.e();
    en.st.platform.installFolder = dir.path() + "/";
    ASSERT_TRUE(createNamedBuffers(en));
    writeArchive(dir.file("thelp.dat"), helpArchiveEntries());
  }
  TempFolder dir;
  InputEngine ie;
};

struct Answered {
  std::string script;
  int kind;
  int result;
};

class BoxAnswers : public Box, public ::testing::WithParamInterface<Answered> {
 protected:
  BoxAnswers() : Box(GetParam().script) {}
};

TEST_P(BoxAnswers, GiveTheButtonsResultCode) {
  EXPECT_EQ(messageBox(ie.e(), "Quit?", GetParam().kind, false), GetParam().result);
  EXPECT_FALSE(ie.in().messageBoxOpen);
  EXPECT_EQ(ie.in().box.box_mode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ScriptKeysAndButtons, BoxAnswers,
    ::testing::Values(Answered{"answer no", kBoxYesNo, kResultNo},
                      Answered{"", kBoxYesNo, kResultYes},  // unanswered: the first button
                      Answered{"answer no", kBoxOkCancel, kResultCancel},
                      Answered{"", kBoxOk, kResultOk},
                      // keys and the pointer while a timed answer is not yet due
                      Answered{"100 down Y\n9000 answer no", kBoxYesNoCancel, kResultYes},
                      Answered{"100 down C\n9000 answer yes", kBoxYesNoCancel, kResultCancel},
                      Answered{"100 rclick 10 10\n9000 answer yes", kBoxYesNo, kResultNo},
                      Answered{"100 down Escape\n9000 answer yes", kBoxOkCancel, kResultCancel},
                      // the No button of a 240-wide box centred in 800 x 600
                      Answered{"100 click 460 320\n9000 answer yes", kBoxYesNo, kResultNo},
                      Answered{"100 down Right\n150 down Return\n9000 answer no", kBoxYesNo,
                               kResultYes},
                      Answered{"1000 answer no", kBoxYesNo, kResultNo}));

class TimedBox : public Box {
 protected:
  TimedBox() : Box("1000 answer no") {}
};

TEST_F(TimedBox, StaysUpUntilItsAnswerIsDue) {
  EXPECT_EQ(messageBox(ie.e(), "Quit?", kBoxYesNo, false), kResultNo);
  EXPECT_GE(ie.now(), 1000u);
}

TEST_F(Box, WithoutItsPicturesTheBoxCannotBeMade) {
  std::remove(dir.file("thelp.dat").c_str());
  EXPECT_EQ(messageBox(ie.e(), "Quit?", kBoxYesNo, false), -1);
  EXPECT_FALSE(ie.in().messageBoxOpen);
}

TEST_F(Box, ATooltipAppearsAfterRestAndGoesAfterFiveSeconds) {
  Engine& en = ie.e();
  en.st.input.hooks.systemButtonTip = [](Engine&, Point, std::string& text) {
    text = "Skip";
    return 0;
  };
  ShellState& s = en.st.shell;
  MessageBoxState& b = en.st.input.box;
  s.ticks = 100;
  tooltipPointerMoved(en);
  for (int k = 0; k < 17; ++k, ++s.ticks) tooltipTick(en);
  EXPECT_EQ(b.box_mode, 0);
  ++s.ticks;
  tooltipTick(en);
  ASSERT_EQ(b.box_mode, 1);
  EXPECT_EQ(b.box_rect.top, en.st.input.mouseY + 32);
  s.ticks += 99;
  tooltipTick(en);
  EXPECT_EQ(b.box_mode, 1);
  ++s.ticks;
  tooltipTick(en);
  EXPECT_EQ(b.box_mode, 0);
  s.ticks += 50;
  tooltipTick(en);  // it does not come back until the pointer moves
  EXPECT_EQ(b.box_mode, 0);
}

TEST_F(Box, ATooltipNearTheScreensEdgeMovesInside) {
  Engine& en = ie.e();
  en.st.input.hooks.systemButtonTip = [](Engine&, Point, std::string& text) {
    text = "Skip";
    return 0;
  };
  en.st.input.mouseX = 790;
  en.st.input.mouseY = 590;
  tooltipPointerMoved(en);
  en.st.shell.ticks += 18;
  tooltipTick(en);
  const Rect& r = en.st.input.box.box_rect;
  EXPECT_EQ(r.right, 790);   // moved left of the pointer
  EXPECT_EQ(r.bottom, 590);  // and above it
}

}  // namespace
}  // namespace pendrelo
