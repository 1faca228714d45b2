/*
 * Parses the engine's argument list into RunOptions and the record path, stopping at the first
 * error. The start switches are found by a separate whole-argument search, and the rules between
 * options are checked after the loop, reporting only the first that fails.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <charconv>

namespace pendrelo {
namespace {

template <typename T>
bool parseNumber(const std::string& text, T& out) {
  // The whole text must be a number: "12x" stops early and fails, and a minus sign fails for
  // unsigned types.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Returns 2 for /s, 3 for /b, and 1 when neither is present.
int startModeFromArguments(const std::vector<std::string>& args) {
  auto has = [&](const char* s) { return std::find(args.begin(), args.end(), s) != args.end(); };
  // Order decides: with both switches present, /s gives 2.
  if (has("/s")) return 2;
  if (has("/b")) return 3;
  return 1;
}

const char* commandLineHelp() {
  return "usage: pendrelo [--game DIR] [--home DIR] [--machine-settings FILE] [--headless]\n"
         "                [--input FILE] [--passes N] [--run-ms N] [--dump FILE]\n"
         "                [--screenshot FILE] [--audio-out FILE] [--record FILE] [--timings]\n"
         "                [--spin-waits] [/s | /b]\n"
         "  --game DIR           the installation folder (holds sall.snl)\n"
         "  --home DIR           keep every per-user file under DIR\n"
         "  --machine-settings F the machine settings file (without --home)\n"
         "  --headless           run with a virtual clock and window (tests)\n"
         "  --input FILE         the input script of a headless run\n"
         "  --passes N           leave after N passes of the game loop\n"
         "  --run-ms N           end as on a confirmed quit when the clock reaches N ms\n"
         "  --dump FILE          write the engine state as JSON after shutdown\n"
         "  --screenshot FILE    write the last presented picture as PNG after shutdown\n"
         "  --audio-out FILE     write the mixed sound as WAV (headless)\n"
         "  --record FILE        write the player's input as an input script that replays\n"
         "                       the session headless (window runs)\n"
         "  --timings            print each start-up step's time and the path chosen to\n"
         "                       show pictures on stderr\n"
         "  --spin-waits         every wait wakes each millisecond (the idle benchmark's\n"
         "                       reference)\n"
         "  /s, /b               start at the main menu / the extra menu\n"
         "  --help, --version\n";
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  RunOptions& o = cl.options;
  o.startMode = startModeFromArguments(args);
  // The loop ends as soon as an error is set, so later arguments are not examined.
  for (size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
    const std::string& a = args[i];
    // Consumes the next argument as the value by advancing i, so a value is never parsed as an
    // option; an option given last without a value sets the error.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        cl.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string text;
    // Help and version only set flags; parsing goes on, so a later bad argument still reports an
    // error.
    if (a == "--help" || a == "-h") {
      cl.showHelp = true;
    } else if (a == "--version") {
      cl.showVersion = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--timings") {
      o.timings = true;
    } else if (a == "--spin-waits") {
      o.spinWaits = true;
    } else if (a == "/s" || a == "/b") {
      // handled above
    } else if (a == "--game") {
      value(o.gameFolder);
    } else if (a == "--home") {
      value(o.homeFolder);
    } else if (a == "--machine-settings") {
      value(o.machineSettings);
    } else if (a == "--input") {
      value(o.inputScript);
    } else if (a == "--dump") {
      value(o.dumpPath);
    } else if (a == "--screenshot") {
      value(o.screenshotPath);
    } else if (a == "--audio-out") {
      value(o.audioOutPath);
    } else if (a == "--record") {
      value(cl.recordPath);
    } else if (a == "--passes") {
      int n = 0;
      // "--passes 0" parses but fails the N >= 1 test; a missing value keeps its own message.
      if (value(text) && (!parseNumber(text, n) || n < 1)) cl.error = "--passes needs N >= 1";
      o.passes = n;
    } else if (a == "--run-ms") {
      uint32_t n = 0;
      // Any value from 0 up to the largest uint32_t is taken.
      if (value(text) && !parseNumber(text, n)) cl.error = "--run-ms needs a number";
      o.runMs = n;
    } else {
      cl.error = "unknown argument '" + a + "'";
    }
  }
  // These pairings are checked only after every option is read, so their order on the command line
  // does not matter.
  if (cl.error.empty() && !o.audioOutPath.empty() && !o.headless)
    cl.error = "--audio-out needs --headless";
  if (cl.error.empty() && !o.inputScript.empty() && !o.headless)
    cl.error = "--input needs --headless";
  // A headless run replays a script, so recording is limited to window runs.
  if (cl.error.empty() && o.headless && !cl.recordPath.empty())
    cl.error = "--record records a window run; a headless run replays one";
  return cl;
}

}  // namespace pendrelo
