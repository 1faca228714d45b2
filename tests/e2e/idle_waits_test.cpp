// The demo played through headless twice, once with waits that wake every millisecond
// (--spin-waits) and once with idle waits that sleep until the next thing that can happen:
// every dump, screenshot and the mixed sound must come out byte for byte the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/paths.h"
#include "support/scenario_files.h"

namespace pendrelo::testing {
namespace {

namespace fs = std::filesystem;

// Runs the demo's own script with its shots and dumps sent to a fresh home.
std::string playDemo(const std::string& name, bool spin) {
  const std::string home = freshFolder(name);
  std::string script = readText(sourceDir() + "/demo/play.input");
  const std::string folder = "screenshots/";
  for (size_t at = 0; (at = script.find(folder, at)) != std::string::npos;) {
    script.replace(at, folder.size(), home + "/out/");
    at += home.size() + 5;
  }
  fs::create_directories(home + "/out");
  std::ofstream(home + "/play.input") << script;
  std::vector<std::string> args = {"--headless",
                                   "--home",
                                   home,
                                   "--game",
                                   demoGameDir(),
                                   "--input",
                                   home + "/play.input",
                                   "--dump",
                                   home + "/out/final.json",
                                   "--screenshot",
                                   home + "/out/final.png",
                                   "--audio-out",
                                   home + "/out/play.wav"};
  if (spin) args.push_back("--spin-waits");
  const RunResult r = runEngine(args, 240);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return home + "/out";
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(IdleWaits, TheDemoPlaysTheSameAsWithWaitsThatSpin) {
  const std::string spin = playDemo("idle_waits_spin", true);
  const std::string idle = playDemo("idle_waits_idle", false);
  const std::vector<std::string> names = namesIn(spin);
  ASSERT_GT(names.size(), 20u);  // the script's shots and dumps, the final ones and the sound
  EXPECT_EQ(namesIn(idle), names);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string a = readText(spin + "/" + name), b = readText(idle + "/" + name);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the runs differ";
  }
}

}  // namespace
}  // namespace pendrelo::testing
