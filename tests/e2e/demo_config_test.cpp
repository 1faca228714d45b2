// The demo's configuration screen, reached from the title and from the story's CONFIG system
// button: a volume slider dragged sounds at once and is kept by "もどる", a switch flipped
// takes effect on the way back, and the right button leaves without the changes.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/paths.h"
#include "support/scenario_files.h"

namespace pendrelo::testing {
namespace {

constexpr int kConfigBlock = 4, kTitleBlock = 5, kStoryBlock = 48;
constexpr uint16_t kMusicSwitchBit = 0x1000;

struct ConfigRun {
  std::string home;
  RunResult result;
  nlohmann::json dump(const std::string& name) const {
    return nlohmann::json::parse(readText(home + "/" + name + ".json"), nullptr, false);
  }
};

const ConfigRun& configRun() {
  static const ConfigRun run = [] {
    ConfigRun r;
    r.home = freshFolder("demo_config_home");
    const std::string h = r.home + "/";
    std::ofstream(h + "config.input")
        << "300 click 400 300\n"   // the opening movie skipped
           "1000 click 400 511\n"  // the title's "せってい"
           "2000 dump "
        << h
        << "opened.json\n"
           "2500 press 240 160\n"  // the master volume's slider, dragged to a quarter
           "2700 move 170 160\n"
           "2900 release 170 160\n"
           "3200 dump "
        << h
        << "dragged.json\n"
           "3500 click 640 300\n"  // the music switch
           "4500 shot "
        << h
        << "config.png\n"
           "4500 dump "
        << h
        << "flipped.json\n"
           "5000 click 400 490\n"  // "もどる"
           "6000 dump "
        << h
        << "title.json\n"
           "6500 click 400 405\n"  // start the story
           "7600 click 56 248\n"   // the traveller's name: katakana, "ナ", confirmed
           "7800 click 125 248\n"
           "8000 click 56 448\n"
           "11000 click 729 452\n"  // the message window's CONFIG button
           "12000 dump "
        << h
        << "from-story.json\n"
           "12500 press 200 160\n"  // drag the master volume up ...
           "12700 move 380 160\n"
           "12900 release 380 160\n"
           "13200 dump "
        << h
        << "dragged-again.json\n"
           "13500 rclick 400 300\n"  // ... and leave without keeping it
           "15000 dump "
        << h << "story.json\n";
    r.result = runEngine({"--headless", "--home", r.home, "--game", demoGameDir(), "--input",
                          h + "config.input", "--run-ms", "16000"});
    return r;
  }();
  return run;
}

uint16_t word(const nlohmann::json& d, int index) {
  return d["words"][static_cast<size_t>(index)].get<uint16_t>();
}

TEST(DemoConfig, FromTheTitleASliderAndASwitchAreKept) {
  const ConfigRun& run = configRun();
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  nlohmann::json opened = run.dump("opened"), dragged = run.dump("dragged"),
                 flipped = run.dump("flipped"), title = run.dump("title");
  ASSERT_FALSE(opened.is_discarded() || dragged.is_discarded() || flipped.is_discarded() ||
               title.is_discarded())
      << run.result.output;
  EXPECT_EQ(opened["currentScenario"], kConfigBlock);
  EXPECT_EQ(opened["input"]["selectionMode"], 2);
  const int musicBefore = opened["sound"]["switches"]["bgm"];

  // The drag sets the volume at once and the scenario copies the slider into its word.
  EXPECT_EQ(dragged["input"]["sliders"]["1"], 25);
  EXPECT_EQ(dragged["sound"]["volumes"]["master"], 25);
  EXPECT_EQ(word(dragged, 244) & 0x007F, 25);

  // The switch changes the word only; the configuration follows on the way back.
  EXPECT_NE((word(flipped, 245) & kMusicSwitchBit) != 0, musicBefore != 0);
  EXPECT_EQ(flipped["sound"]["switches"]["bgm"], musicBefore);

  EXPECT_EQ(title["currentScenario"], kTitleBlock);
  EXPECT_EQ(title["sound"]["switches"]["bgm"], musicBefore == 0 ? 1 : 0);
  EXPECT_EQ(title["sound"]["volumes"]["master"], 25);
  EXPECT_EQ(title["sound"]["channels"][0]["playing"], musicBefore == 0);
  EXPECT_TRUE(title["frames"].empty());
}

TEST(DemoConfig, FromTheStoryTheRightButtonLeavesWithoutTheChanges) {
  const ConfigRun& run = configRun();
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  nlohmann::json fromStory = run.dump("from-story"), again = run.dump("dragged-again"),
                 story = run.dump("story");
  ASSERT_FALSE(fromStory.is_discarded() || again.is_discarded() || story.is_discarded())
      << run.result.output;
  EXPECT_EQ(fromStory["currentScenario"], kConfigBlock);
  ASSERT_EQ(fromStory["frames"].size(), 1u);
  EXPECT_EQ(fromStory["frames"][0]["block"], kStoryBlock);
  EXPECT_EQ(fromStory["frames"][0]["returnLabel"], -1);  // a system screen's frame

  EXPECT_EQ(again["sound"]["volumes"]["master"], 100);
  EXPECT_EQ(story["currentScenario"], kStoryBlock);
  EXPECT_TRUE(story["frames"].empty());
  EXPECT_EQ(story["sound"]["volumes"]["master"], 25);  // the remembered volume came back
}

}  // namespace
}  // namespace pendrelo::testing
