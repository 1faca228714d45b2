// Choices in a headless run: answered with the mouse and with the keyboard, and cancelled; the
// chosen index lands in a word and the mid-run dump shows the box.
#include <gtest/gtest.h>

#include "input_run.h"
#include "support/startup_pictures.h"

namespace pendrelo::testing {
namespace {

constexpr int kChoicePartsPicture = 3;

// Item pieces large enough to hold their three looks, opaque so the items can be hit.
GamePictures choicePictures() {
  GamePictures p;
  p.event[kChoicePartsPicture] = solidPng(128, 99, 0xFE305080);
  return p;
}

// The middle of item i of a three-item box of "わからない" (10 bytes): 212 wide at x 294, top 146.
std::string item(int i) {
  return "400 " + std::to_string(146 + i * 36 + 16);
}

TEST(InputChoice, MouseAndKeyboardAnswersAndACancel) {
  InputRun r("choice", choicePictures());
  std::string out;
  ASSERT_TRUE(r.assemble("input_choice.scn", out)) << out;
  r.run("300 move " + item(2) + "\n350 dump HOME/shown.json\n350 shot HOME/shown.png\n" +
            "400 click " + item(1) + "\n" +
            "700 down Down\n710 up Down\n800 down Down\n810 up Down\n900 down Down\n" +
            "910 up Down\n1000 down Return\n1010 up Return\n",
        {"--run-ms", "10000"});
  nlohmann::json shown = r.dump("shown.json");
  ASSERT_FALSE(shown.is_discarded()) << r.result.output;
  EXPECT_EQ(shown["input"]["selectionMode"], 1);
  EXPECT_EQ(shown["input"]["choice"]["boxState"], 0);
  EXPECT_EQ(shown["input"]["choice"]["count"], 3);
  EXPECT_EQ(shown["input"]["choice"]["selected"], 2);
  nlohmann::json last = r.dump("final.json");
  EXPECT_EQ(InputRun::word(last, 2), 1);
  EXPECT_EQ(InputRun::word(last, 3), 2);
  EXPECT_EQ(InputRun::word(last, 1), 2);
  EXPECT_EQ(last["input"]["choice"]["boxState"], 2);
}

TEST(InputChoice, TheRightButtonCancelsACancellableChoice) {
  InputRun r("choice_cancel", choicePictures());
  std::string out;
  ASSERT_TRUE(r.assemble("input_choice.scn", out)) << out;
  r.run("300 click " + item(0) + "\n600 rclick 10 10\n", {"--run-ms", "10000"});
  nlohmann::json last = r.dump("final.json");
  EXPECT_EQ(InputRun::word(last, 2), 0);
  EXPECT_EQ(InputRun::word(last, 3), 3);  // cancelled: the item count
  EXPECT_EQ(InputRun::word(last, 1), 2);
}

}  // namespace
}  // namespace pendrelo::testing
