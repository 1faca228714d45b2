// The game window's menu bar (menu 101) as the engine's own model: the hosts draw it, the
// engine decides which items exist and which are greyed.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pendrelo {

struct Engine;

namespace menu {
constexpr int32_t kSave = 40155, kLoad = 40154, kConfig = 40126;
constexpr int32_t kHelpContents = 40158, kUpdate = 40208, kOfficialSite = 40168, kSurvey = 40212,
                  kInformation = 40144;
constexpr int32_t kMainMenu = 40156, kExtraMenu = 40205, kSceneMenu = 40211, kQuit = 40004;
// Top-level positions.
constexpr int kSavePos = 0, kLoadPos = 1, kConfigPos = 2, kHelpPos = 3, kEndPos = 4;
constexpr int kPositions = 5;
}  // namespace menu

struct MenuItem {
  int32_t command = 0;
  std::string text;  // Shift-JIS, '&' before the mnemonic
  bool enabled = true;
};

// A top-level item: a command of its own, or a pop-up of items (command 0).
struct MenuTopItem {
  std::string text;
  int32_t command = 0;
  bool enabled = true;
  bool rightAligned = false;
  std::vector<MenuItem> items;
};

// The five top-level states, remembered while every item is greyed.
using MenuPositionStates = std::array<bool, menu::kPositions>;

constexpr int kButtonBarIds = 15;

struct MenuState {
  std::vector<MenuTopItem> bar;
  bool closeEnabled = true;  // the Close item of the window's system menu
  MenuPositionStates rememberedAll{};
  bool allDisabled = false;  // disableAllMenus is in force
  bool saveAllowed = true, loadAllowed = true;
  // One byte per system-button id (class 0: 0 … 7, class 1: 10 … 14): 1 enabled.
  std::array<uint8_t, kButtonBarIds> buttonBar{};
  bool menuAnimationWasOn = false;
  bool imeWanted = false;
  uint32_t revision = 0;  // counts redraws of the bar; the hosts redraw when it moves
  // The sound subsystem answers whether the music is in its half-volume state.
  std::function<bool(Engine& e)> musicHalfVolume;
};

}  // namespace pendrelo
