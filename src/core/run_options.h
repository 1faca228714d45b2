// What the command line asks of one run of the engine.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pendrelo {

struct RunOptions {
  std::string gameFolder;         // --game
  std::string homeFolder;         // --home
  std::string machineSettings;    // --machine-settings
  bool headless = false;          // --headless
  std::string inputScript;        // --input
  std::optional<int> passes;      // --passes
  std::optional<uint32_t> runMs;  // --run-ms
  std::string dumpPath;           // --dump
  std::string screenshotPath;     // --screenshot
  std::string audioOutPath;       // --audio-out (headless): the mixed sound as a WAV file
  int startMode = 1;              // from "/s" and "/b"
  bool timings = false;           // --timings: start-up steps on stderr
  bool spinWaits = false;         // --spin-waits: waits wake every 1 ms (benchmark reference)
};

}  // namespace pendrelo
