// The engine's own extras played on the demo headless: the screenshot key and game pads.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "support/paths.h"
#include "support/scenario_files.h"
#include "support/temp_folder.h"

namespace pendrelo::testing {
namespace {

constexpr int64_t kClock = 1767225600;

struct DemoPlay {
  std::string home = freshFolder("extras_home");
  RunResult result;

  void run(const std::string& script, const std::vector<std::string>& extra = {}) {
    // Every run starts by skipping the opening movie.
    std::ofstream(home + "/input.txt") << "clock " << kClock << "\n300 click 400 300\n" << script;
    std::vector<std::string> args = {
        "--headless", "--home", home, "--game", demoGameDir(), "--input", home + "/input.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    result = runEngine(args);
  }
  std::string saves() const { return home + "/Documents/QUOR/Sorvane"; }
};

std::string localStamp(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

TEST(Screenshot, PrintScreenWritesTheShownPictureIntoTheSaveFolder) {
  DemoPlay play;
  play.run("2000 shot " + play.home +
               "/title.png\n"
               "2000 down PrintScreen\n2050 up PrintScreen\n"
               // A second press in the same second gets its own name.
               "2100 down PrintScreen\n2150 up PrintScreen\n",
           {"--run-ms", "3000"});
  ASSERT_EQ(play.result.exitCode, 0) << play.result.output;
  const std::string stamp = localStamp(kClock + 2);
  const std::string first = play.saves() + "/screenshots/" + stamp + ".png";
  const std::string second = play.saves() + "/screenshots/" + stamp + "-2.png";
  ASSERT_TRUE(std::filesystem::exists(first)) << play.result.output;
  EXPECT_TRUE(std::filesystem::exists(second));
  // The title stands still: the key's picture is the one the window showed.
  EXPECT_EQ(readBytes(first), readBytes(play.home + "/title.png"));
  EXPECT_NE(play.result.output.find("screenshot " + first), std::string::npos);
  // The first shot's tooltip says so, and stands in the second.
  EXPECT_NE(readBytes(second), readBytes(first));
}

// The story started from the title and the traveller's name given (katakana, ナ, 決定).
const char* const kStoryStart =
    "2400 move 400 405\n3200 click 400 405\n4300 click 56 248\n4500 click 125 248\n"
    "4700 click 56 448\n";

// One play of the demo's title and first messages; `press` gives the input of each step.
std::string demoSteps(const std::function<std::string(const std::string& key, bool down)>& press) {
  std::string s = kStoryStart;
  auto step = [&](int ms, const std::string& key) {
    s += std::to_string(ms) + " " + press(key, true) + "\n";
    s += std::to_string(ms + 60) + " " + press(key, false) + "\n";
  };
  step(10200, "Return");
  step(14200, "Return");
  step(18200, "Down");
  step(19000, "Control");
  return s;
}

struct Outcome {
  std::string dump;
  Bytes shot;
};

Outcome play(const std::string& script) {
  DemoPlay p;
  p.run(script,
        {"--run-ms", "23000", "--dump", p.home + "/end.json", "--screenshot", p.home + "/end.png"});
  EXPECT_EQ(p.result.exitCode, 0) << p.result.output;
  return {readText(p.home + "/end.json"), readBytes(p.home + "/end.png")};
}

TEST(GamePad, ButtonsPlayAsTheKeysTheyStandFor) {
  const std::map<std::string, std::string> pad = {
      {"Return", "A"}, {"Down", "Down"}, {"Control", "RB"}};
  Outcome keys = play(demoSteps(
      [](const std::string& key, bool down) { return std::string(down ? "down " : "up ") + key; }));
  Outcome pads = play(demoSteps([&](const std::string& key, bool down) {
    return "pad " + pad.at(key) + (down ? " down" : " up");
  }));
  Outcome idle = play(kStoryStart);
  EXPECT_EQ(pads.dump, keys.dump);
  EXPECT_EQ(pads.shot, keys.shot);
  EXPECT_NE(pads.dump, idle.dump);  // the presses moved the story on
}

}  // namespace
}  // namespace pendrelo::testing
