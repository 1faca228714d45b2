// The engine's own extras played on the demo headless: the screenshot key.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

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
    std::ofstream(home + "/input.txt") << "clock " << kClock << "\n" << script;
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
}

}  // namespace
}  // namespace pendrelo::testing
