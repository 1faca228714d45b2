// Messages in a headless run: each waits for a click, Return, Space or the wheel; a full page
// waits and goes on on a new page; a click during typing completes it; Ctrl skips read text.
#include <gtest/gtest.h>

#include "input_run.h"

namespace pendrelo::testing {
namespace {

struct Seen {
  const char* file;
  int mark;
  int pageLines;
  int blink;
};

void expectSteps(const InputRun& r, std::initializer_list<Seen> steps) {
  for (const Seen& s : steps) {
    SCOPED_TRACE(s.file);
    nlohmann::json d = r.dump(s.file);
    ASSERT_FALSE(d.is_discarded()) << r.result.output;
    EXPECT_EQ(InputRun::word(d, 1), s.mark);
    EXPECT_EQ(d["input"]["pageLines"], s.pageLines);
    EXPECT_EQ(d["input"]["cursor_blink"], s.blink);
  }
}

TEST(InputText, MessagesWaitForEachWayOfAdvancing) {
  InputRun r("text");
  std::string out;
  ASSERT_TRUE(r.assemble("input_text.scn", out)) << out;
  r.run(R"(300 dump HOME/first.json
300 shot HOME/first.png
400 click 400 300
600 dump HOME/second.json
700 down Return
750 up Return
1000 down Space
1050 up Space
1300 wheel 1
1320 dump HOME/log_open.json
1330 down Escape
1340 up Escape
1350 dump HOME/wheel_away.json
1400 wheel -1
1700 dump HOME/full_page.json
1800 click 400 300
2100 dump HOME/new_page.json
2200 click 400 300
)",
        {"--run-ms", "20000"});
  expectSteps(r, {{"first.json", 1, 1, 2},
                  {"second.json", 2, 1, 2},
                  {"wheel_away.json", 4, 1, 2},
                  {"full_page.json", 5, 3, 2},
                  {"new_page.json", 5, 3, 2}});
  // The wheel turned away opened the read-back log instead of advancing; Esc closed it.
  EXPECT_EQ(r.dump("log_open.json")["input"]["logView"]["open"], true);
  EXPECT_EQ(r.dump("wheel_away.json")["input"]["logView"]["open"], false);
  // The full page waited; the click went on with the rest of the message on a new page.
  EXPECT_NE(r.dump("full_page.json")["input"]["pageStart"],
            r.dump("new_page.json")["input"]["pageStart"]);
  nlohmann::json last = r.dump("final.json");
  EXPECT_EQ(InputRun::word(last, 1), 6);
  EXPECT_LT(last["clockMs"].get<int>(), 3000);
  EXPECT_EQ(r.result.exitCode, 0) << r.result.output;
}

TEST(InputText, AClickDuringTypingCompletesTheMessage) {
  for (bool click : {false, true}) {
    SCOPED_TRACE(click);
    InputRun r(click ? "typing_click" : "typing");
    std::string out;
    ASSERT_TRUE(r.assemble("input_text.scn", out)) << out;
    r.settings("\"speed\"=dword:00000009\r\n");
    r.run(std::string(click ? "200 click 400 300\n" : "") + "300 dump HOME/typing.json\n",
          {"--run-ms", "2000"});
    // Ten characters at 84 ms each are still typing at 300 ms unless the click completed them.
    expectSteps(r, {{"typing.json", 1, click ? 1 : 0, click ? 2 : 0}});
  }
}

TEST(InputText, CtrlSkipsReadMessages) {
  InputRun r("ctrl");
  std::string out;
  ASSERT_TRUE(r.assemble("input_text.scn", out)) << out;
  // The first message is unread: Ctrl passes it when released; the rest are then read.
  r.run("300 down Control\n500 up Control\n600 down Control\n", {"--run-ms", "20000"});
  nlohmann::json last = r.dump("final.json");
  EXPECT_EQ(InputRun::word(last, 1), 6);
  EXPECT_LT(last["clockMs"].get<int>(), 1500);
}

}  // namespace
}  // namespace pendrelo::testing
