// Screen buttons and a slider in a headless run: a click, a drag and a cancel return their codes
// into words, and the mid-run dumps show the selection and the slider's value.
#include <gtest/gtest.h>

#include "input_run.h"

namespace pendrelo::testing {
namespace {

TEST(InputButtons, ButtonsAndASliderReturnTheirCodes) {
  InputRun r("buttons");
  std::string out;
  ASSERT_TRUE(r.assemble("input_buttons.scn", out)) << out;
  r.run(R"(300 click 650 120
400 move 150 120
450 dump HOME/hover.json
500 click 450 120
800 press 150 310
900 move 200 310
950 dump HOME/drag.json
1000 release 250 310
1500 rclick 10 10
)",
        {"--run-ms", "10000"});
  nlohmann::json hover = r.dump("hover.json");
  ASSERT_FALSE(hover.is_discarded()) << r.result.output;
  EXPECT_EQ(hover["input"]["selectionMode"], 2);
  EXPECT_EQ(hover["input"]["hoveredButton"], 3);
  EXPECT_EQ(InputRun::word(hover, 1), 0);  // the inactive button 8 took no click
  nlohmann::json drag = r.dump("drag.json");
  EXPECT_EQ(InputRun::word(drag, 1), 7);
  EXPECT_EQ(drag["input"]["sliders"]["6"], 50);
  nlohmann::json d = r.dump("final.json");
  EXPECT_EQ(InputRun::word(d, 1), 7);
  EXPECT_EQ(InputRun::word(d, 2), 6);
  EXPECT_EQ(InputRun::word(d, 3), 75);
  EXPECT_EQ(InputRun::word(d, 4), 10);  // cancelled: keep
  EXPECT_EQ(InputRun::word(d, 5), 1);
  EXPECT_EQ(d["input"]["selectionMode"], 0);
}

}  // namespace
}  // namespace pendrelo::testing
