// Runs an assembled scenario of tests/e2e/scenarios headless with an input script; the dumps
// the script asks for during the run and the final one are read back as JSON.
#pragma once
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/paths.h"
#include "support/scenario_files.h"
#include "support/startup_pictures.h"

namespace pendrelo::testing {

struct InputRun {
  std::string home, game;
  RunResult result;

  // Player settings as "name"=dword:… lines of the user hive.
  void settings(const std::string& lines) {
    std::filesystem::create_directories(home + "/config");
    std::ofstream(home + "/config/user.reg", std::ios::binary)
        << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\QUOR\\Pendrelo]\r\n"
        << lines;
  }

  explicit InputRun(const std::string& name, const GamePictures& pictures = {})
      : home(freshFolder("input_" + name + "_home")), game(freshFolder("input_" + name + "_game")) {
    writeStartupPictures(game, pictures);
  }

  // Assembles the scenario into the game folder; false (with the tool's words) on failure.
  bool assemble(const std::string& scenario, std::string& output) {
    return assemble(std::vector<std::string>{scenario}, output);
  }
  // Several sources, one block each, into one archive.
  bool assemble(const std::vector<std::string>& scenarios, std::string& output) {
    std::string command = toolBinary() + " asm --archive " + game + "/sall.snl";
    for (const std::string& s : scenarios)
      command += " " + sourceDir() + "/tests/e2e/scenarios/" + s;
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    std::array<char, 512> chunk;
    size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) output.append(chunk.data(), n);
    return pclose(pipe) == 0;
  }

  // Dump and shot paths in the script may use HOME/, which is replaced by the home folder.
  void run(std::string script, std::vector<std::string> extra = {}) {
    for (size_t at; (at = script.find("HOME/")) != std::string::npos;)
      script.replace(at, 5, home + "/");
    std::ofstream(home + "/input.txt") << script;
    std::vector<std::string> args = {"--headless",
                                     "--home",
                                     home,
                                     "--game",
                                     game,
                                     "--input",
                                     home + "/input.txt",
                                     "--passes",
                                     "1",
                                     "--dump",
                                     home + "/final.json"};
    args.insert(args.end(), extra.begin(), extra.end());
    result = runEngine(args);
  }

  nlohmann::json dump(const std::string& name) const {
    return nlohmann::json::parse(readText(home + "/" + name), nullptr, false);
  }
  static int word(const nlohmann::json& d, int k) {
    return d["words"][static_cast<size_t>(k)].get<int>();
  }
};

// The two runs of a save round trip over the saves_save.scn and saves_load.scn blocks. The first
// run passes the first click wait, saves to the first slot through the save screen, comes back
// and leaves the screenshot and dump HOME/a.*; `beforeSave` lines (times between 300 and 1800)
// come first. The second run loads that slot from the title and leaves HOME/d.*.
inline std::string saveRoundTripFirstRun(const std::string& beforeSave = "") {
  return "clock 1767225600\n300 click 200 520\n" + beforeSave +
         "1800 click 675 40\n2100 click 120 160\n2400 click 675 520\n2500 move 5 5\n"
         "2700 shot HOME/a.png\n2700 dump HOME/a.json\n2800 click 675 40\n";
}
inline constexpr const char* kSaveRoundTripSecondRun =
    "300 click 600 520\n600 click 120 160\n700 move 5 5\n900 shot HOME/d.png\n"
    "900 dump HOME/d.json\n";

}  // namespace pendrelo::testing
