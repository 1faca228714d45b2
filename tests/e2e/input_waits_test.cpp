// Waits for input and for time in a headless run: dumps taken during the run show the scenario
// held at each wait until its input came or its time ran out.
#include <gtest/gtest.h>

#include "input_run.h"

namespace pendrelo::testing {
namespace {

TEST(InputWaits, ClicksKeysAndTimesAdvanceTheScenario) {
  InputRun r("waits");
  std::string out;
  ASSERT_TRUE(r.assemble("input_waits.scn", out)) << out;
  r.run(R"(300 dump HOME/at300.json
500 click 10 10
700 dump HOME/at700.json
900 down Return
950 up Return
1100 down Space
1150 up Space
2500 dump HOME/at2500.json
2800 dump HOME/at2800.json
3000 click 20 20
3100 dump HOME/at3100.json
5000 dump HOME/at5000.json
5300 dump HOME/at5300.json
5500 down Control
)",
        {"--run-ms", "20000"});
  struct Step {
    const char* file;
    int mark;
  } steps[] = {{"at300.json", 1},  {"at700.json", 2},  {"at2500.json", 4}, {"at2800.json", 5},
               {"at3100.json", 6}, {"at5000.json", 6}, {"at5300.json", 7}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.file);
    nlohmann::json d = r.dump(s.file);
    ASSERT_FALSE(d.is_discarded()) << r.result.output;
    EXPECT_EQ(InputRun::word(d, 1), s.mark);
  }
  // Ctrl held passes the last two waits at once: the pass ends well before the run limit.
  nlohmann::json last = r.dump("final.json");
  EXPECT_EQ(InputRun::word(last, 1), 9);
  EXPECT_LT(last["clockMs"].get<int>(), 6000);
  EXPECT_EQ(r.result.exitCode, 0) << r.result.output;
}

TEST(InputWaits, AClickWaitHoldsWithoutInput) {
  InputRun r("idle");
  std::string out;
  ASSERT_TRUE(r.assemble("input_waits.scn", out)) << out;
  r.run("", {"--run-ms", "3000"});
  nlohmann::json d = r.dump("final.json");
  EXPECT_EQ(InputRun::word(d, 1), 1);
  EXPECT_GE(d["clockMs"].get<int>(), 3000);
}

}  // namespace
}  // namespace pendrelo::testing
