// The read-back log view, the in-game message box and the tooltips in headless runs: paging
// back and forth with Page Up and the wheel, dragging the scroll bar, closing back to the same
// screen; the quit confirmation and the scenario's question in the game's own box; a tooltip
// over SKIP after 0.9 s of rest, gone after 5 s.
#include <gtest/gtest.h>

#include "input_run.h"
#include "support/archive_writer.h"

namespace pendrelo::testing {
namespace {

constexpr const char* kFastText = "\"speed\"=dword:00000000\r\n\"m_skip\"=dword:00000000\r\n";

// A bottom window frame wide enough for the system buttons, their sheet, and the log view's
// full-screen frame.
GamePictures windowPictures() {
  GamePictures p;
  for (int design = 0; design < 5; ++design) {
    p.layer[design] = solidPng(800, 180, 0xFF202040);
    p.layer[20 + design] = solidPng(800, 600, 0xFF101018);
  }
  // System-button cells (40 x 19, a row per state) and the log view's thumb at x 320.
  Bytes sheet;
  for (int y = 0; y < 77; ++y)
    for (int x = 0; x < 400; ++x) {
      auto shade = static_cast<uint8_t>(60 + 50 * (y / 19));
      sheet.insert(sheet.end(), {shade, static_cast<uint8_t>(x % 40 * 4), 200, 255});
    }
  p.layer[40] = pngOf(400, 77, sheet, true);
  return p;
}

struct ViewAt {
  const char* file;
  bool open;
  int top;
  int thumb;
};

TEST(LogBox, TheLogViewPagesBackAndForthAndClosesToTheSameScreen) {
  InputRun r("log_view", windowPictures());
  r.settings(kFastText);
  std::string out;
  ASSERT_TRUE(r.assemble("log_box.scn", out)) << out;
  r.run(R"(300 click 400 300
500 click 400 300
700 click 400 300
900 click 400 300
1100 click 400 300
1300 shot HOME/before.png
1400 down PageUp
1450 up PageUp
1500 dump HOME/open.json
1600 wheel 1
1700 wheel 1
1800 wheel 1
1900 shot HOME/log_first.png
1900 dump HOME/log_first.json
2000 wheel -1
2050 dump HOME/forward.json
2100 press 760 200
2150 move 760 487
2200 release 760 487
2250 dump HOME/dragged.json
2400 down Escape
2450 up Escape
2500 shot HOME/after.png
2500 dump HOME/after.json
)",
        {"--run-ms", "4000"});
  // Pages start at log entries 0, 3, 6, 9, 12; the sixth waits. Five pages and the current one
  // do not fit in the view's 15 lines, so the view opens on the fourth page.
  for (const ViewAt& v :
       {ViewAt{"open.json", true, 9, 430}, ViewAt{"log_first.json", true, 0, 0},
        ViewAt{"forward.json", true, 3, 143}, ViewAt{"dragged.json", true, 9, 430},
        ViewAt{"after.json", false, -1, -1}}) {
    SCOPED_TRACE(v.file);
    nlohmann::json d = r.dump(v.file);
    ASSERT_FALSE(d.is_discarded()) << r.result.output;
    const nlohmann::json& view = d["input"]["logView"];
    EXPECT_EQ(view["open"], v.open);
    if (v.open) {
      EXPECT_EQ(view["top"], v.top);
    }
    EXPECT_EQ(view["thumb"], v.thumb);
    EXPECT_EQ(InputRun::word(d, 1), 6);  // neither the view nor the drag advanced the text
  }
  EXPECT_EQ(r.dump("open.json")["input"]["logView"]["first"], 0);
  EXPECT_EQ(r.dump("open.json")["input"]["logView"]["last"], 9);
  Bytes before = readBytes(r.home + "/before.png"), after = readBytes(r.home + "/after.png");
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(before, after);
  EXPECT_NE(before, readBytes(r.home + "/log_first.png"));
}

TEST(LogBox, TheQuitConfirmationAndTheScenariosQuestionUseTheGamesBox) {
  InputRun r("box", windowPictures());
  r.settings(kFastText);
  std::string out;
  ASSERT_TRUE(r.assemble("log_box.scn", out)) << out;
  r.run(R"(200 shot HOME/before.png
300 close
500 shot HOME/quit_box.png
700 answer no
800 dump HOME/went_on.json
900 click 400 300
1100 click 400 300
1300 click 400 300
1500 click 400 300
1700 click 400 300
1900 click 400 300
2300 shot HOME/question.png
2500 answer no
)",
        {"--run-ms", "4000"});
  nlohmann::json wentOn = r.dump("went_on.json");
  ASSERT_FALSE(wentOn.is_discarded()) << r.result.output;
  EXPECT_EQ(wentOn["runState"], 0);
  ASSERT_EQ(wentOn["reports"].size(), 1u);
  EXPECT_EQ(wentOn["reports"][0]["kind"], "confirm");
  EXPECT_EQ(wentOn["input"]["box"]["mode"], 0);
  Bytes before = readBytes(r.home + "/before.png");
  EXPECT_NE(before, readBytes(r.home + "/quit_box.png"));
  EXPECT_NE(before, readBytes(r.home + "/question.png"));
  nlohmann::json last = r.dump("final.json");
  EXPECT_EQ(InputRun::word(last, 2), 1);  // No of a Yes/No question
  EXPECT_EQ(InputRun::word(last, 1), 8);
  EXPECT_EQ(r.result.output.find("system box"), std::string::npos) << r.result.output;
}

TEST(LogBox, WithoutTheHelpArchiveTheSystemBoxAsksAndSaysSo) {
  GamePictures pictures = windowPictures();
  pictures.helpArchive = false;
  InputRun r("box_fallback", pictures);
  r.settings(kFastText);
  std::string out;
  ASSERT_TRUE(r.assemble("log_box.scn", out)) << out;
  r.run("answer no\n300 close\n800 dump HOME/went_on.json\n", {"--run-ms", "1000"});
  nlohmann::json wentOn = r.dump("went_on.json");
  ASSERT_FALSE(wentOn.is_discarded()) << r.result.output;
  EXPECT_EQ(wentOn["runState"], 0);
  EXPECT_NE(r.result.output.find("using the system box"), std::string::npos) << r.result.output;
}

TEST(LogBox, ATooltipOverSkipAppearsAfterRestAndGoesAfterFiveSeconds) {
  InputRun r("tooltip", windowPictures());
  r.settings(kFastText);
  std::string out;
  ASSERT_TRUE(r.assemble("log_box.scn", out)) << out;
  // SKIP sits at (457, 23) in the bottom window at (0, 420); the pointer rests from 300 ms.
  r.run(R"(300 move 462 448
1150 dump HOME/resting.json
1250 dump HOME/shown.json
1250 shot HOME/shown.png
6150 dump HOME/still.json
6250 dump HOME/gone.json
)",
        {"--run-ms", "6500"});
  struct Seen {
    const char* file;
    int mode;
  } steps[] = {{"resting.json", 0}, {"shown.json", 1}, {"still.json", 1}, {"gone.json", 0}};
  for (const Seen& s : steps) {
    nlohmann::json d = r.dump(s.file);
    ASSERT_FALSE(d.is_discarded()) << r.result.output;
    EXPECT_EQ(d["input"]["box"]["mode"], s.mode) << s.file;
    EXPECT_EQ(d["input"]["systemButton"], 0) << s.file;
  }
}

}  // namespace
}  // namespace pendrelo::testing
