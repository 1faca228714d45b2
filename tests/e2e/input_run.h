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

}  // namespace pendrelo::testing
