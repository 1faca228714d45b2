#include "shell/game_loop.h"

#include <algorithm>
#include <cstdio>

#include "anim/anim.h"
#include "base/format.h"
#include "core/engine.h"
#include "core/menus.h"
#include "core/pump.h"
#include "core/window_modes.h"
#include "graphics/compose.h"
#include "graphics/graphics_startup.h"
#include "input/flags.h"
#include "persist/persist.h"
#include "persist/save_slots.h"
#include "shell/window_proc.h"
#include "sound/sound.h"
#include "stage/background.h"
#include "stage/characters.h"
#include "text/text_startup.h"
#include "vm/block.h"
#include "vm/interpreter.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

constexpr int kBootBlock = 5;

// The version text the information box shows: "%d.%d%d" of the engine's version.
std::string versionText() {
  int major = 0, minor = 0, patch = 0;
  std::sscanf(PENDRELO_VERSION, "%d.%d.%d", &major, &minor, &patch);
  return formatCut(9, "%d.%d%d", major, minor, patch);
}

// Brings the window up and turns the start switch into the boot block's return target.
void showAndTakeStartMode(Engine& e) {
  ShellState& s = e.st.shell;
  e.host.showWindow(true);
  e.host.raiseWindow();
  if (s.startMode == 3) {
    setReturnTarget(e, kReturnToExtraMenu);
  } else if (s.startMode == 2) {
    setReturnTarget(e, kReturnToMainMenu);
    s.startMode = 0;
  } else {
    setReturnTarget(e, kReturnToStart);
    s.startMode = 0;
  }
}

bool initialise(Engine& e) {
  ShellState& s = e.st.shell;
  s.engineVersion = versionText();
  // No screen saver while the game runs; shutdown allows it again.
  e.host.allowScreenSaver(false);
  // Without a sound card the host plays silently, so only a host with no audio at all fails
  // here, and even then the game goes on without sound.
  if (!soundStartup(e)) std::fprintf(stderr, "pendrelo: the sound device did not start\n");
  if (!createNamedBuffers(e)) return false;
  channelTableReset(e);
  s.windows_hidden = 0;
  configMirrorWrite(e);
  clearWordBits(e, kSwitchWord, kSwitchBit);
  clearInputFlags(e);
  s.minimised = false;
  e.st.graphics.displayState = 0;
  std::fill_n(e.st.vm.scenarioWords.begin(), kGameWordCount, uint16_t{0});
  e.st.vm.currentScenario = -1;
  e.host.raiseWindow();
  if (!textStartup(e)) return false;
  textApplyAntiAlias(e);
  slotScan(e);
  e.st.vm.extrasMode = 0;
  applyWindowMode(e);
  showAndTakeStartMode(e);
  if (s.runState == kEnding) return false;
  random(e, 1);
  return true;
}

// Whether this pass was the last one --passes allows.
bool passLimitReached(Engine& e) {
  return e.options.passes && e.st.shell.passes >= *e.options.passes;
}

void endAsConfirmedQuit(Engine& e) {
  ShellState& s = e.st.shell;
  s.runState = kEnding;
  s.pendingRequest = kRequestQuit;
  s.exitConfirmed = true;
}

bool quitConfirmed(Engine& e) {
  return e.st.shell.runState == kEnding && e.st.shell.pendingRequest == kRequestQuit;
}

}  // namespace

void perGameReset(Engine& e) {
  ShellState& s = e.st.shell;
  clearWordBits(e, kFlagsWord, kPerGameBit);
  updateButtonBar(e, -1, 0, -1, -1, -1);
  s.windows_hidden = 1;
  systemDataSave(e);
  s.quakeState = 0;
  releaseEventPictures(e);
  dropAllSlots(e);
  animClearDrawLists(e);
  e.st.stage.stage_tint = 0;
  e.st.stage.background_code = 0;
  s.pendingRequest = kRequestQuit;
  s.runState = kRunning;
  s.lastBlinkTick = 0;
  s.ticks = 0;
  e.st.vm.currentScenario = -1;
  e.st.graphics.displayState = 0;
  textResetPageCounters(e);
  if (e.st.vm.fast_forward) e.st.persist.config.bgm = e.st.vm.fastForwardSavedBgm;
  e.st.vm.fast_forward = 0;
  e.st.input.fastForwardResume = false;
  e.st.input.pageMark = false;
  clearWordBits(e, kSwitchWord, kSwitchBit);
  textClearLog(e);
  stageResetOverlay(e);
  textResetWindows(e);
  // A new game starts on a black screen.
  clearBuffer(e, 0);
  e.host.invalidate({0, 0, s.clientWidth, s.clientHeight});
  updateWindow(e);
  e.st.vm.lastVoice = -1;
  soundStopAll(e);
  s.windows_hidden = 0;
  e.st.input.auto_mode = false;
  e.st.input.skip_mode = false;
  setCursor(e);
  clearWordBits(e, kFlagsWord, kReplayBit);
  s.demoSection = false;
  s.demoSkippable = false;
  if (s.fullScreen) showCursor(e, true);
  updateButtonBar(e, -1, 1, -1, -1, -1);
  s.menu.saveAllowed = true;
  e.st.vm.frameDepth = 0;
  e.st.persist.saves.spare = -1;
}

void gameLoop(Engine& e) {
  ShellState& s = e.st.shell;
  if (initialise(e)) {
    for (;;) {
      e.host.sleepMs(1);
      perGameReset(e);
      s.passes += 1;
      if (!enterBlock(e, kBootBlock, 0)) break;
      runInterpreter(e, 0);
      if (quitConfirmed(e)) break;
      if (passLimitReached(e)) {
        endAsConfirmedQuit(e);
        break;
      }
      bgmHoldLeave(e);
      pumpStep(e);
      // A quit confirmed in this pump step must end the loop here: the next pass's reset
      // would clear runState and lose it.
      if (quitConfirmed(e)) break;
    }
    systemDataSave(e);
    s.inGame = false;
    e.host.showWindow(false);
  }
  textShutdown(e);
  releaseGraphics(e);
  soundShutdown(e);
  e.host.allowScreenSaver(true);
}

}  // namespace pendrelo
