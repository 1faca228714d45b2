// State owned by the persist subsystem: the player's configuration as configLoad and the
// placement load leave it, changed in memory by the configuration screen and written back at
// every system-data save. Full-screen mode ("fsmode") is the shell's `fullScreen`.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace pendrelo {

struct Config {
  // Window placement: the windowed position, the one remembered while full screen is on, and
  // a second copy of the windowed position updated with the first.
  int32_t winxm = 0, winym = 0, bakwinxm = 0, bakwinym = 0, winx = 0, winy = 0;
  int32_t helpsw = 0;

  // Switches are 0 or 1; ranges and defaults are in config_table.cpp.
  int32_t bgm = 0, se = 0, voice = 0, voice2 = 0;
  int32_t voicechr = 0;  // 16-bit mask of per-character voice switches
  int32_t wwait = 0;
  int32_t mastervol = 0, bgmvol = 0, voivol = 0, sevol = 0, bgvvol = 0;  // 0 … 100
  int32_t mouse = 0, mouseauto = 0, hair = 0, hint = 0, mcolkidoku = 0, speed = 0, messwa = 0;
  int32_t m_skip = 0, autolong = 0, logo = 0, nfcolor = 0;
  std::string name;  // player name, Shift-JIS, at most 19 bytes
  int32_t chranti = 0, bcgeffect = 0;
  int32_t bgv = 0;          // background voices: off at every start, saved but never read
  int32_t textDisplay = 0;  // the message window's text-display switch; off at every start
};

// The save pages as the save and load screens see them: the page listed last and the newest
// save.
struct SaveSlotState {
  int lastSavePage = 0, lastSaveSlot = 0;  // the newest save (scan and every save)
  bool createPage = false;                 // the page listed last had no file and may be created
  int listedPage = -1;
  std::array<int, 10> slotStatus{};                 // 0 empty, 7 used
  std::array<std::string, 10> dateText, labelText;  // Shift-JIS list texts
  bool loadInProgress = false;
  int spare = -1;  // the headers' spare field; -1 after every per-game reset
  // Whether the scenario offers saving and loading lives with the menu state (MenuState), which
  // the menu items and the save commands share.
};

struct PersistState {
  Config config;
  SaveSlotState saves;
};

}  // namespace pendrelo
