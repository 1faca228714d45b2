/*
 * Brings the process up in a fixed order, runs the game loop and tears everything down. runEngine
 * takes the single-instance lock, removes leftover files, checks the processor and the working
 * folder, and starts the platform and movie layers. It then loads configuration and placement and
 * creates the window, menu and frame timer. The loop runs only if that last step succeeded.
 * shutdownProcess then undoes exactly what windowCreated and timerRunning record, and
 * endedByFatalError scans the collected reports afterwards.
 */
#include "shell/startup.h"

#include "base/sjis.h"
#include "core/engine.h"
#include "core/menus.h"
#include "core/report_texts.h"
#include "core/reporters.h"
#include "host/folders.h"
#include "host/startup_timings.h"
#include "movie/movie.h"
#include "persist/persist.h"
#include "platform/platform.h"
#include "shell/connect_subsystems.h"
#include "shell/game_loop.h"

namespace pendrelo {
namespace {

constexpr uint32_t kInstanceWaitMs = 1000;
constexpr uint32_t kMmx = 0x1;

// Leftovers of the installer and the updater; only ever looked for in the engine's own
// temporary folder, so files of other programs are never touched.
void removeInstallerLeftovers(Engine& e) {
  std::string temp = e.host.tempFolder();
  if (temp.empty()) return;
  // The names are appended to tempFolder directly, with no separator added between them.
  for (const char* name : {"setup.lst", "quorCopy.exe"}) host::removeFile(temp + name);
}

bool processorIsSupported(Engine& e) {
  // Only the kMmx bit decides; any other feature bits are ignored.
  if (e.host.cpuFeatures() & kMmx) return true;
  e.host.messageBox(texts::kCaption, texts::kNoMmx, host::Buttons::Ok);
  return false;
}

void resetShellState(Engine& e) {
  e.st.vm.currentScenario = -1;
  e.st.shell.handoffPending = false;
  e.st.vm.lastVoice = -1;
}

bool workingFolder(Engine& e) {
  std::string folder = e.host.currentFolder();
  if (folder.empty()) {
    fatalError(e, FatalCode::WorkingFolder);
    return false;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  e.st.shell.currentFolder = folder;
  return true;
}

bool createWindowAndTimer(Engine& e) {
  host::WindowSpec spec;
  spec.title = "Sorvane";
  spec.fullScreen = e.st.shell.fullScreen;
  spec.x = e.st.persist.config.winxm;
  spec.y = e.st.persist.config.winym;
  if (!e.host.createWindow(spec)) {
    fatalError(e, FatalCode::WindowCreate);
    return false;
  }
  e.st.shell.windowCreated = true;
  createMainMenu(e);
  // The menu bar starts shown only in a window; in full screen it stays hidden until the strip
  // brings it.
  e.st.shell.menuBarShown = !e.st.shell.fullScreen;
  if (!e.host.setTimer(kFrameTimerId, kFrameTimerMs)) {
    fatalError(e, FatalCode::TimerStart);
    return false;
  }
  e.st.shell.timerRunning = true;
  return true;
}

// Each step checks its own flag, so this works after a partial start: a failed timer still
// destroys the window that was created.
void shutdownProcess(Engine& e) {
  movieShutdown(e);
  if (e.st.shell.timerRunning) e.host.killTimer(kFrameTimerId);
  e.st.shell.timerRunning = false;
  if (e.st.shell.windowCreated) e.host.destroyWindow();
  e.st.shell.windowCreated = false;
}

}  // namespace

StartResult runEngine(Engine& e) {
  connectSubsystems(e);
  ShellState& s = e.st.shell;
  auto step = [&e](const char* name) {
    if (e.options.timings) host::noteStartupStep(name);
  };
  // startMode stays 1 through the early checks and only takes the option's value after
  // resetShellState.
  s.startMode = 1;
  e.host.sleepMs(1);
  // A timeout means another instance holds the lock; nothing has been started yet, so there is
  // nothing to shut down.
  if (!e.host.acquireInstanceLock(kInstanceWaitMs)) return StartResult::OtherInstance;
  step("instance lock");
  removeInstallerLeftovers(e);
  // Failures from here to the movie start-up return before any window exists, so shutdownProcess
  // is not reached.
  if (!processorIsSupported(e)) return StartResult::Failed;
  if (!workingFolder(e)) return StartResult::Failed;
  resetShellState(e);
  s.startMode = e.options.startMode;
  if (!platformStartup(e)) return StartResult::Failed;
  // The movie start-up reads "playfailure", so it follows the settings store's start-up.
  if (!movieStartup(e)) return StartResult::Failed;
  step("platform start-up (settings, game files)");
  configLoad(e);
  host::ScreenSize screen = e.host.screenSize();
  placementAndSystemDataLoad(e, screen.width, screen.height);
  step("configuration and system data");
  // A failed window or timer skips the loop but still goes through shutdownProcess and returns
  // Ran.
  const bool windowReady = createWindowAndTimer(e);
  step("window and timer");
  if (windowReady) gameLoop(e);
  shutdownProcess(e);
  return StartResult::Ran;
}

bool endedByFatalError(const Engine& e) {
  // Every report is scanned; one of kind "fatal" is enough to return true.
  for (const Report& r : e.st.shell.reports)
    if (r.kind == "fatal") return true;
  return false;
}

}  // namespace pendrelo
