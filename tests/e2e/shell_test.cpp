// The engine run as a program: start-up, the game loop's passes, the close box and the
// single-instance lock, checked through the dump.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <chrono>
#include <nlohmann/json.hpp>

#include "support/scenario_files.h"
#include "support/startup_pictures.h"

namespace pendrelo {
namespace {

using namespace testing;
using nlohmann::json;

constexpr uint8_t kEndOfPlayThrough = 0x11;
constexpr uint8_t kJump = 0x08;
constexpr uint8_t kBadControlByte = 0xEE;

struct EngineFolders {
  std::string home, game, dump;
  explicit EngineFolders(const std::string& name)
      : home(freshFolder(name + "-home")),
        game(freshFolder(name + "-game")),
        dump(home + "/dump.json") {
    writeStartupPictures(game);
  }
  RunResult go(std::vector<std::string> extra, const std::string& script = "") {
    std::vector<std::string> args = {"--headless", "--home", home, "--game", game, "--dump", dump};
    if (!script.empty()) {
      std::string path = home + "/input.txt";
      FILE* f = std::fopen(path.c_str(), "w");
      std::fputs(script.c_str(), f);
      std::fclose(f);
      args.insert(args.end(), {"--input", path});
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return runEngine(args);
  }
  json state() const { return json::parse(readText(dump)); }
};

// Quickly on the engine's own clock: start-up gives up at once, without a wait. The wall clock
// only catches a hang, with room for a loaded machine (or a sanitized build) to start a process.
TEST(EngineRun, EmptyGameFolderEndsQuicklyWithADump) {
  EngineFolders run("empty");
  auto start = std::chrono::steady_clock::now();
  RunResult r = run.go({"--passes", "1"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  json d = run.state();
  EXPECT_LT(d["clockMs"].get<uint32_t>(), 100u);
  EXPECT_EQ(d["runState"], 3);
  ASSERT_FALSE(d["reports"].empty());
  EXPECT_EQ(d["reports"][0]["kind"], "fatal");
}

TEST(EngineRun, StartSwitchesSetTheBootBlocksReturnTarget) {
  struct Row {
    std::vector<std::string> args;
    int target;
  } rows[] = {{{}, 0x000}, {{"/s"}, 0x040}, {{"/b"}, 0x080}, {{"/b", "/s"}, 0x040}};
  for (const Row& row : rows) {
    EngineFolders run("switches");
    writeBootBlock(run.game, scenarioBlock({}, {kBadControlByte}));
    std::vector<std::string> args = row.args;
    args.insert(args.end(), {"--passes", "1"});
    run.go(args);
    EXPECT_EQ(run.state()["returnTarget"], row.target);
  }
}

TEST(EngineRun, CloseBoxAnsweredYesEndsTheGame) {
  EngineFolders run("close-yes");
  writeBootBlock(run.game, scenarioBlock({}, {kJump, 0, 0}));
  RunResult r = run.go({}, "100 close\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  json d = run.state();
  EXPECT_EQ(d["runState"], 3);
  EXPECT_EQ(d["exitConfirmed"], true);
  ASSERT_EQ(d["reports"].size(), 1u);
  EXPECT_EQ(d["reports"][0]["kind"], "confirm");
  EXPECT_EQ(d["reports"][0]["text"], "ゲームを終了します。よろしいですか？");
  EXPECT_LT(d["clockMs"].get<int>(), 1000);
}

TEST(EngineRun, CloseBoxAnsweredNoGoesOn) {
  EngineFolders run("close-no");
  writeBootBlock(run.game, scenarioBlock({}, {kJump, 0, 0}));
  run.go({"--run-ms", "3000"}, "100 close\nanswer no\n");
  json d = run.state();
  EXPECT_EQ(d["reports"].size(), 1u);
  EXPECT_GE(d["clockMs"].get<int>(), 3000);  // ended by the run limit, not by the box
}

TEST(EngineRun, QuitConfirmedBetweenPassesEndsTheLoop) {
  // The close box is taken in the last step of the pass; the game loop's own pump step between
  // passes confirms it, and the next pass must not start.
  EngineFolders run("quit-between");
  writeBootBlock(run.game, scenarioBlock({}, {kEndOfPlayThrough}));
  run.go({"--run-ms", "5000"}, "0 close\n");
  json d = run.state();
  EXPECT_EQ(d["passes"], 1);
  EXPECT_EQ(d["runState"], 3);
  EXPECT_EQ(d["exitConfirmed"], true);
  EXPECT_LT(d["clockMs"].get<int>(), 5000);
}

TEST(EngineRun, SecondCopyWithTheSameHomeEndsSilently) {
  EngineFolders run("second-copy");
  writeBootBlock(run.game, scenarioBlock({}, {kEndOfPlayThrough}));
  std::string lockPath = run.home + "/tmp/pendrelo.lock";
  ::mkdir((run.home + "/tmp").c_str(), 0700);
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  RunResult r = run.go({"--passes", "1"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(readText(run.dump), "");  // nothing ran, nothing was written

  EngineFolders other("other-home");
  writeBootBlock(other.game, scenarioBlock({}, {kEndOfPlayThrough}));
  EXPECT_EQ(other.go({"--passes", "1"}).exitCode, 0);
  EXPECT_EQ(other.state()["passes"], 1);
  ::close(fd);
}

// Full screen and back with Alt+Return, a session lock in full screen, and the window's
// state in the dump at each step.
TEST(EngineRun, AltReturnAndASessionLockShowInTheDump) {
  EngineFolders run("window-modes");
  writeBootBlock(run.game, scenarioBlock({}, {kJump, 0, 0}));
  const std::string full = run.home + "/full.json", locked = run.home + "/locked.json",
                    back = run.home + "/back.json";
  run.go({"--run-ms", "1500"}, "100 down Alt+Return\n150 up Alt+Return\n200 dump " + full +
                                   "\n300 session lock\n400 dump " + locked +
                                   "\n500 session unlock\n900 down Alt+Return\n1000 dump " + back +
                                   "\n");
  json f = json::parse(readText(full))["window"];
  EXPECT_EQ(f["fullScreen"], true);
  EXPECT_EQ(f["menuBarShown"], false);
  json l = json::parse(readText(locked));
  EXPECT_EQ(l["window"]["session_locked"], 1);
  EXPECT_EQ(l["windows_hidden"], 1);
  json b = json::parse(readText(back));
  EXPECT_EQ(b["window"]["fullScreen"], false);
  EXPECT_EQ(b["window"]["menuBarShown"], true);
  EXPECT_EQ(b["window"]["session_locked"], 0);
  EXPECT_EQ(b["windows_hidden"], 0);
}

TEST(EngineRun, BadCommandLineExitsWithTwo) {
  EXPECT_EQ(runEngine({"--passes", "zero"}).exitCode, 2);
  EXPECT_EQ(runEngine({"--help"}).exitCode, 0);
}

}  // namespace
}  // namespace pendrelo
