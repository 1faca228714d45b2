// Command line -> host -> engine.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/startup_timings.h"
#include "host/headless/headless_host.h"
#include "shell/command_line.h"
#include "shell/dump.h"
#include "shell/startup.h"
#if PENDRELO_HAVE_SDL
#include <ctime>

#include "host/sdl/recording_host.h"
#endif

namespace {

using namespace pendrelo;

// A headless run that nothing else ends stops after ten virtual minutes, so it never hangs.
constexpr uint32_t kHeadlessLimitMs = 600000;

// Reads the whole file as bytes. False only when the file cannot be opened.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

// Null with `error` set when the script cannot be read or parsed, or the sound output cannot be
// created. Parse errors are prefixed with the script's path.
std::unique_ptr<host::HeadlessHost> makeHeadless(RunOptions& options, std::string& error) {
  host::InputScript script;
  if (!options.inputScript.empty()) {
    std::string text;
    if (!readFile(options.inputScript, text)) {
      error = "cannot read the input script " + options.inputScript;
      return nullptr;
    }
    if (!host::parseInputScript(text, script, error)) {
      error = options.inputScript + ":" + error;
      return nullptr;
    }
  }
  // A run length of 0 means none was given, so the ten-minute limit applies.
  if (!options.runMs) options.runMs = kHeadlessLimitMs;
  auto host = std::make_unique<host::HeadlessHost>(std::move(script), options.homeFolder);
  if (!options.audioOutPath.empty() && !host->setAudioOut(options.audioOutPath)) {
    error = "cannot create the sound output " + options.audioOutPath;
    return nullptr;
  }
  return host;
}

// Another instance counts as success. A failed start or a fatal error gives 1. Host or
// command-line errors return 2 before this is reached.
int exitCode(StartResult result, const Engine& engine) {
  if (result == StartResult::OtherInstance) return 0;
  if (result == StartResult::Failed || endedByFatalError(engine)) return 1;
  return 0;
}

int run(RunOptions options, const std::string& recordPath) {
  std::string error;
  std::unique_ptr<host::Host> host;
  host::HeadlessHost* headless = nullptr;
#if PENDRELO_HAVE_SDL
  host::sdl::RecordingHost* recorder = nullptr;
#endif
  if (options.headless) {
    auto h = makeHeadless(options, error);
    headless = h.get();
    host = std::move(h);
  } else {
#if PENDRELO_HAVE_SDL
    // Every window run records its input, so a session can be saved for a bug report.
    auto recording = std::make_unique<host::sdl::RecordingHost>(
        options, static_cast<int64_t>(std::time(nullptr)));
    recording->setRecordPath(recordPath);
    recorder = recording.get();
    host = std::move(recording);
#else
    error = "this build has no window host; use --headless";
#endif
  }
  // Headless setup failed, or this build has no window host; `error` says which.
  if (!host) {
    std::fprintf(stderr, "pendrelo: %s\n", error.c_str());
    return 2;
  }
  if (options.timings) noteStartupStep("host ready");
  auto engine = std::make_unique<Engine>(*host, options);
  if (headless)
    headless->setDumpHandler([&engine](const std::string& path) { writeDump(*engine, path); });
  StartResult result = runEngine(*engine);
  // Another instance running: no dump, recording or screenshot is written.
  if (result == StartResult::OtherInstance) return 0;
  if (!options.dumpPath.empty()) writeDump(*engine, options.dumpPath);
#if PENDRELO_HAVE_SDL
  // The whole session, however it ended (a fatal error too), replays from this file.
  if (recorder != nullptr && !recordPath.empty()) recorder->saveRecording();
#else
  (void)recordPath;
#endif
  // A failed screenshot is reported but does not change the exit code.
  if (headless && !options.screenshotPath.empty() &&
      !headless->writeScreenshot(options.screenshotPath)) {
    std::fprintf(stderr, "pendrelo: cannot write the screenshot %s\n",
                 options.screenshotPath.c_str());
  }
  return exitCode(result, *engine);
}

}  // namespace

int main(int argc, char** argv) {
  // argv[0], the program name, is left out.
  std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine cl = parseCommandLine(args);
  if (cl.options.timings) noteStartupStep("main");
  // A parse error wins over --help and --version; the help text follows the error on stderr.
  if (!cl.error.empty()) {
    std::fprintf(stderr, "pendrelo: %s\n%s", cl.error.c_str(), commandLineHelp());
    return 2;
  }
  if (cl.showHelp) {
    std::fputs(commandLineHelp(), stdout);
    return 0;
  }
  if (cl.showVersion) {
    std::printf("pendrelo %s\n", PENDRELO_VERSION);
    return 0;
  }
  return run(cl.options, cl.recordPath);
}
