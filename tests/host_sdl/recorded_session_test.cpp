// A session in a real window (Xvfb in CI), driven by synthetic SDL events through the demo's
// opening, title, name entry, story, the save screen and the load screen, is recorded and then
// replayed by the headless engine: both end with the same state and the same picture.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "host/sdl/menu_bar_view.h"
#include "host/sdl/recording_host.h"
#include "host/sdl/sdl_host_impl.h"
#include "shell/dump.h"
#include "shell/startup.h"
#include "support/paths.h"
#include "support/scenario_files.h"
#include "support/temp_folder.h"

namespace pendrelo::host::sdl {
namespace {

constexpr int64_t kWallClock = 1767225600;
constexpr uint32_t kSessionMs = 51000;

// What the player does, at times of the engine's clock; key steps carry no point.
struct Step {
  uint32_t time;
  int x = -1, y = -1;
  SDL_Keycode key = SDLK_UNKNOWN;
};

// clang-format off
const std::vector<Step> kSession = {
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

TEST(RecordedSession, ReplaysHeadlessWithTheSameStateAndPicture) {
  setenv("PENDRELO_SCALE", "1", 1);
  setenv("PENDRELO_PRESENT", "surface", 1);
  testing::TempFolder folder;
  RunOptions options;
  options.gameFolder = testing::demoGameDir();
  options.homeFolder = folder / "played";
  options.runMs = kSessionMs;
  auto host = std::make_unique<RecordingHost>(options, kWallClock);
  if (!host->hasDisplay()) GTEST_SKIP() << "no display to open a window on";
  host->setPaced(false);
  size_t next = 0;
  host->setInputProbe([&](uint32_t now) {
    SDL_Window* window = host->window().window();
    if (window == nullptr) return;
    // The picture sits below the menu bar's strip at scale 1.
    const int top = host->window().menuStripVisible() ? kMenuStripHeight : 0;
    for (; next < kSession.size() && kSession[next].time <= now; ++next) {
      const Step& s = kSession[next];
      if (s.key != SDLK_UNKNOWN)
        pushKey(SDL_GetWindowID(window), s.key);
      else
        pushMouse(SDL_GetWindowID(window), s.x, s.y + top);
    }
  });
  auto engine = std::make_unique<Engine>(*host, options);
  ASSERT_EQ(pendrelo::runEngine(*engine), StartResult::Ran);
  EXPECT_EQ(next, kSession.size());
  ASSERT_TRUE(writeDump(*engine, folder / "played.json"));
  ASSERT_TRUE(host->writeScreenshot(folder / "played.png"));
  host->setRecordPath(folder / "session.input");
  ASSERT_EQ(host->saveRecording(), folder / "session.input");
  const std::string script = host->recording();
  engine.reset();
  host.reset();

  const testing::RunResult replay = testing::runEngine(
      {"--headless", "--game", testing::demoGameDir(), "--home", folder / "replayed", "--input",
       folder / "session.input", "--run-ms", std::to_string(kSessionMs), "--dump",
       folder / "replayed.json", "--screenshot", folder / "replayed.png"});
  ASSERT_EQ(replay.exitCode, 0) << replay.output;

  const nlohmann::json played = readJson(folder / "played.json");
  const nlohmann::json replayed = readJson(folder / "replayed.json");
  ASSERT_FALSE(played.is_discarded() || replayed.is_discarded());
  // The session went where it was meant to: a save was made, loaded back into the story, and
  // the choice took the letter's path (word 3).
  EXPECT_EQ(played["currentScenario"], 48);
  EXPECT_EQ(played["saves"]["slotStatus"][1], 7);
  EXPECT_EQ(played["words"][3], 1);
  EXPECT_EQ(played["words"], replayed["words"]);
  EXPECT_EQ(played, replayed) << "played: " << played.dump() << "\nreplayed: " << replayed.dump();
  EXPECT_EQ(testing::readBytes(folder / "played.png"), testing::readBytes(folder / "replayed.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "replayed/Documents/QUOR/Sorvane/SAVE01.DAT"));

  // F12 saved the session as far as it had gone, in the save folder, named by the clock; the
  // engine never heard the key, so the replay has no trace of it.
  std::vector<std::string> saved;
  for (const auto& entry :
       std::filesystem::directory_iterator(folder / "played/Documents/QUOR/Sorvane"))
    if (entry.path().filename().string().rfind("recording-", 0) == 0)
      saved.push_back(entry.path().string());
  ASSERT_EQ(saved.size(), 1u);
  const std::string early = testing::readText(saved[0]);
  EXPECT_GT(early.size(), 100u);
  EXPECT_EQ(script.compare(0, early.size(), early), 0);
  EXPECT_EQ(script.find("F12"), std::string::npos);
}

}  // namespace
}  // namespace pendrelo::host::sdl
