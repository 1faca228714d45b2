// Sessions in a real window (Xvfb in CI), driven by synthetic SDL events, are recorded and then
// replayed by the headless engine: both end with the same state and the same picture.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "e2e/input_run.h"
#include "host/sdl/menu_bar_view.h"
#include "host/sdl/recording_host.h"
#include "host/sdl/sdl_host_impl.h"
#include "platform/folders.h"
#include "shell/dump.h"
#include "shell/startup.h"
#include "support/paths.h"
#include "support/scenario_files.h"
#include "support/temp_folder.h"

namespace pendrelo::host::sdl {
namespace {

constexpr int64_t kWallClock = 1767225600;
constexpr uint32_t kDemoSessionMs = 51000;

// What the player does, at times of the engine's clock; key steps carry no point.
struct Step {
  uint32_t time;
  int x = -1, y = -1;
  SDL_Keycode key = SDLK_UNKNOWN;
  bool box = false;  // answers a system message box: pushed once the box waits
};

// clang-format off
const std::vector<Step> kDemoSession = {
    {300, 400, 300},                // skips the opening movie
    {1000, 400, 405},               // はじめから
    {2100, 56, 248},                // the traveller's name: katakana, ナ, 決定
    {2300, 125, 248},
    {2500, 56, 448},
    {8000, 400, 300},
    {12000, 400, 300},
    {16000, 400, 300},
    {20000, 0, 0, SDLK_RETURN},     // a key goes on like a click
    {24000, 400, 300},
    {26000, 0, 0, SDLK_F12},        // saves the recording so far
    {28200, 645, 452},              // SAVE at the choice
    {29500, 240, 140},              // the second slot takes the save
    {31000, 660, 545},              // もどる
    {33000, 687, 452},              // LOAD
    {34500, 240, 140},              // loads the second slot
    {38000, 400, 300},              // the room again, from the saved label's start
    {41000, 400, 300},              // too early: Mio is still speaking
    {44000, 400, 300},              // the choice
    {47000, 400, 181},              // its first item: open the letter
};
// clang-format on

void pushMouse(Uint32 window, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event b{};
    b.type = type;
    b.button.windowID = window;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.x = x;
    b.button.y = y;
    SDL_PushEvent(&b);
  }
}

void pushKey(Uint32 window, SDL_Keycode key) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
  }
}

nlohmann::json readJson(const std::string& path) {
  return nlohmann::json::parse(testing::readText(path), nullptr, false);
}

// A session played in the window and its headless replay, each ended by the same clock time.
struct Session {
  testing::TempFolder folder;
  bool hasDisplay = true;
  size_t stepsPushed = 0;
  std::vector<uint32_t> unexpectedBoxes;  // the engine's clock when each came up
  bool paced = false;  // the window keeps to the real clock, as a player's run does
  std::chrono::steady_clock::duration playedFor{};
  std::string script;
  testing::RunResult replay;
  nlohmann::json played, replayed;

  // Plays the steps in a window over the game (home folder/played), records, and replays the
  // recording headless (home folder/replayed).
  void run(const std::string& game, const std::vector<Step>& steps, uint32_t sessionMs) {
    setenv("PENDRELO_SCALE", "1", 1);
    setenv("PENDRELO_PRESENT", "surface", 1);
    RunOptions options;
    options.gameFolder = game;
    options.homeFolder = folder / "played";
    options.runMs = sessionMs;
    auto host = std::make_unique<RecordingHost>(SdlHostOptions{options.homeFolder, false},
                                                documentsFolder(options), kWallClock);
    if (!(hasDisplay = host->hasDisplay())) return;
    host->setPaced(paced);
    host->setInputProbe([&](uint32_t now, bool box) { push(*host, steps, now, box); });
    auto engine = std::make_unique<Engine>(*host, options);
    const auto start = std::chrono::steady_clock::now();
    pendrelo::runEngine(*engine);
    playedFor = std::chrono::steady_clock::now() - start;
    writeDump(*engine, folder / "played.json");
    host->writeScreenshot(folder / "played.png");
    host->setRecordPath(folder / "session.input");
    EXPECT_EQ(host->saveRecording(), folder / "session.input");
    script = host->recording();
    engine.reset();
    host.reset();
    replay = testing::runEngine({"--headless", "--game", game, "--home", folder / "replayed",
                                 "--input", folder / "session.input", "--run-ms",
                                 std::to_string(sessionMs), "--dump", folder / "replayed.json",
                                 "--screenshot", folder / "replayed.png"});
    played = readJson(folder / "played.json");
    replayed = readJson(folder / "replayed.json");
  }

  // The steps due by now; a box step waits for the system message box it answers. A box that
  // no step answers would wait for a player forever: it is answered with Return and counted.
  void push(RecordingHost& host, const std::vector<Step>& steps, uint32_t now, bool box) {
    SDL_Window* window = host.window().window();
    if (window == nullptr) return;
    // The picture sits below the menu bar's strip at scale 1.
    const int top = host.window().menuStripVisible() ? kMenuStripHeight : 0;
    bool answered = false;
    for (; stepsPushed < steps.size() && steps[stepsPushed].time <= now; ++stepsPushed) {
      const Step& s = steps[stepsPushed];
      if (s.box && !box) return;
      if (s.key != SDLK_UNKNOWN)
        pushKey(SDL_GetWindowID(window), s.key);
      else
        pushMouse(SDL_GetWindowID(window), s.x, s.y + top);
      answered = answered || s.box;
    }
    if (box && !answered) {
      unexpectedBoxes.push_back(now);
      pushKey(SDL_GetWindowID(window), SDLK_RETURN);
    }
  }

  void expectTheSameEnd() {
    ASSERT_FALSE(played.is_discarded() || replayed.is_discarded()) << replay.output;
    EXPECT_TRUE(unexpectedBoxes.empty())
        << "a box no step answers came up at " << ::testing::PrintToString(unexpectedBoxes)
        << "; the reports: " << played["reports"].dump();
    EXPECT_EQ(played["words"], replayed["words"]);
    EXPECT_EQ(played, replayed) << "played: " << played.dump() << "\nreplayed: " << replayed.dump();
    EXPECT_EQ(testing::readBytes(folder / "played.png"),
              testing::readBytes(folder / "replayed.png"));
  }
};

TEST(RecordedSession, ReplaysHeadlessWithTheSameStateAndPicture) {
  Session session;
  session.run(testing::demoGameDir(), kDemoSession, kDemoSessionMs);
  if (!session.hasDisplay) GTEST_SKIP() << "no display to open a window on";
  EXPECT_EQ(session.stepsPushed, kDemoSession.size());
  ASSERT_EQ(session.replay.exitCode, 0) << session.replay.output;
  session.expectTheSameEnd();
  const nlohmann::json& played = session.played;
  // The session went where it was meant to: a save was made, loaded back into the story, and
  // the choice took the letter's path (word 3).
  EXPECT_EQ(played["currentScenario"], 48);
  EXPECT_EQ(played["saves"]["slotStatus"][1], 7);
  EXPECT_EQ(played["words"][3], 1);
  EXPECT_TRUE(
      std::filesystem::exists(session.folder / "replayed/Documents/QUOR/Sorvane/SAVE01.DAT"));

  // F12 saved the session as far as it had gone, in the save folder, named by the clock; the
  // engine never heard the key, so the replay has no trace of it.
  std::vector<std::string> saved;
  for (const auto& entry :
       std::filesystem::directory_iterator(session.folder / "played/Documents/QUOR/Sorvane"))
    if (entry.path().filename().string().rfind("recording-", 0) == 0)
      saved.push_back(entry.path().string());
  ASSERT_EQ(saved.size(), 1u);
  const std::string early = testing::readText(saved[0]);
  EXPECT_GT(early.size(), 100u);
  EXPECT_EQ(session.script.compare(0, early.size(), early), 0);
  EXPECT_EQ(session.script.find("F12"), std::string::npos);
}

// A player's run is paced: the engine's clock never runs ahead of the real one, so a session of
// 2.5 s of game time takes at least that long, and it still replays to the same end.
TEST(RecordedSession, APacedRunKeepsToTheRealClock) {
  const std::vector<Step> steps(kDemoSession.begin(), kDemoSession.begin() + 2);
  Session session;
  session.paced = true;
  session.run(testing::demoGameDir(), steps, 2500);
  if (!session.hasDisplay) GTEST_SKIP() << "no display to open a window on";
  EXPECT_GE(session.playedFor, std::chrono::milliseconds(2500));
  EXPECT_EQ(session.stepsPushed, steps.size());
  ASSERT_EQ(session.replay.exitCode, 0) << session.replay.output;
  session.expectTheSameEnd();
}

// Random draws read the engine's clock, so the words the clicks left depend on when they came;
// the fatal error at the end, its box answered in the window, comes back in the replay.
TEST(RecordedSession, AFatalEndAndTheRandomDrawsReplay) {
  testing::InputRun game("recorded_fatal");
  std::string output;
  ASSERT_TRUE(game.assemble("recorded_fatal.scn", output)) << output;
  const std::vector<Step> steps = {
      {700, 400, 300}, {1333, 0, 0, SDLK_SPACE}, {2100, 10, 10}, {2100, 0, 0, SDLK_RETURN, true}};
  Session session;
  session.run(game.game, steps, 4000);
  if (!session.hasDisplay) GTEST_SKIP() << "no display to open a window on";
  EXPECT_EQ(session.stepsPushed, steps.size());
  EXPECT_EQ(session.replay.exitCode, 1) << session.replay.output;
  session.expectTheSameEnd();
  const nlohmann::json& reports = session.played["reports"];
  ASSERT_EQ(reports.size(), 1u) << reports;
  EXPECT_EQ(reports[0]["kind"], "fatal");
  EXPECT_EQ(reports[0]["code"], 9);
  EXPECT_NE(session.script.find("answer ok"), std::string::npos) << session.script;
  // Two draws that did happen (a draw of 0 is possible, but not two in a row here).
  EXPECT_NE(session.played["words"][1].get<int>() + session.played["words"][2].get<int>(), 0);
}

// A player's run shows the game's pictures in the window only: the headless side keeps no copy
// of them for screenshots, which only tests take.
TEST(RecordedSession, APlayersRunKeepsNoScreenshotCopy) {
  testing::TempFolder home;
  WindowRun run = makeRecordingHost(SdlHostOptions{home.path(), false}, home / "Documents", 0, "");
  auto& recording = static_cast<RecordingHost&>(*run.host);
  if (!recording.hasDisplay()) GTEST_SKIP() << "no display to open a window on";
  const std::vector<uint8_t> white(size_t{kPictureWidth} * kPictureHeight * 3, 255);
  recording.present(PictureView{white.data(), kPictureWidth, kPictureHeight, kPictureWidth * 3},
                    Rect{0, 0, kPictureWidth, kPictureHeight});
  const std::vector<uint8_t>& kept = recording.frame();
  EXPECT_TRUE(std::all_of(kept.begin(), kept.end(), [](uint8_t b) { return b == 0; }))
      << "the screenshot picture stays the black one of a run that presented nothing";
}

}  // namespace
}  // namespace pendrelo::host::sdl
