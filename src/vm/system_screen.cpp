#include "vm/system_screen.h"

#include <cstdio>

#include "core/engine.h"
#include "core/menus.h"
#include "core/reporters.h"
#include "graphics/pool.h"
#include "graphics/thumbnail.h"
#include "input/choice.h"
#include "movie/movie.h"
#include "persist/state_record.h"
#include "sound/sound.h"
#include "stage/picture_loaders.h"
#include "text/message_window.h"
#include "vm/block.h"
#include "vm/call_stack.h"
#include "vm/cg_preview.h"

namespace pendrelo {

namespace {

constexpr int kThumbnailPictureBase = 5072;
constexpr int kEventCodeBase = 20;
constexpr FatalCode kReturnBadState = FatalCode::EventEnd;

bool isSaveOrLoad(int block) {
  return block == kLoadScreenBlock || block == kSaveScreenBlock;
}

bool isSystemScreen(int block) {
  return isSaveOrLoad(block) || block == kConfigScreenBlock;
}

void enterAtStart(Engine& e, int block) {
  if (enterBlock(e, block, 0) != 0) e.st.vm.pc = findLabel(e, 0);
}

// svbuf: the scene reduced, black, or the prepared thumbnail of the background on screen.
void makeThumbnail(Engine& e) {
  const int t = cgPreviewIndex(e.st.stage.background_code - kEventCodeBase);
  if (t == kCgPreviewNone || t == kCgPreviewBlack) {
    makeSaveThumbnail(e, t, nullptr);
    return;
  }
  Surface preview;
  const bool loaded = loadEventPicture(e, kThumbnailPictureBase + t, true, preview);
  makeSaveThumbnail(e, loaded ? t : kCgPreviewNone, loaded ? &preview : nullptr);
  releaseSurface(e, preview);
}

void putContextAside(Engine& e) {
  VmState& vm = e.st.vm;
  // The menu items are greyed while a system screen is up; an open movie's position goes into
  // the state the screen keeps. The message window's layout state joins here with it.
  updateMenuItems(e, 0, 0, 0, -1, -1);
  if (e.st.movie.moviePlaying) e.st.movie.movieStart = moviePosition(e);
  vm.screenSavedVoicePending = vm.voicePending;
  vm.screenSavedSelectionMode = e.st.input.selectionMode;
  vm.screenSavedExtrasMode = vm.extrasMode;
}

// Closes the log view and hides the choice box; true when the box was hidden.
bool clearTheStory(Engine& e) {
  InputHooks& h = e.st.input.hooks;
  if (h.logViewOpen != nullptr && h.logClose != nullptr && h.logViewOpen(e)) h.logClose(e);
  movieStop(e);
  e.st.shell.quakeState = 0;
  if (e.st.input.choice.boxState != 0) return false;
  hideChoiceBox(e);
  e.st.input.selectionMode = kSelectNone;
  return true;
}

}  // namespace

int openSystemScreen(Engine& e, int screen) {
  VmState& vm = e.st.vm;
  const int current = vm.currentScenario;
  if (screen == current) return 0;
  if (isSaveOrLoad(screen) && isSaveOrLoad(current)) {
    // The save and load screens replace each other; the stack does not grow.
    enterAtStart(e, screen);
    vm.blockChanged = true;
    return 1;
  }
  putContextAside(e);
  if (!storeFrame(e, current, -1, vm.currentLabel)) return 0;
  if (!isSystemScreen(current)) makeThumbnail(e);
  if (!(screen == kConfigScreenBlock && isSaveOrLoad(current))) stateCapture(e, vm.savedState);
  const bool boxHidden = clearTheStory(e);
  const bool windowShown = isWindowVisible(e, e.st.text.current_window);
  enterAtStart(e, screen);
  if (windowShown && !boxHidden) e.st.text.log.log_suspended = true;
  vm.frameDepth = static_cast<int16_t>(vm.frameDepth + 1);
  vm.blockChanged = true;
  bgmHoldEnter(e);
  return 1;
}

void returnFromSystemScreen(Engine& e, int frameBlock, int frameTextPosition) {
  VmState& vm = e.st.vm;
  bgmHoldLeave(e);
  if (isWindowVisible(e, -1)) hideAllWindows(e, true);
  bool menuBlock = frameBlock == 0 || frameBlock == 1;
  bool configOverSaveOrLoad = vm.currentScenario == kConfigScreenBlock && isSaveOrLoad(frameBlock);
  if (menuBlock || configOverSaveOrLoad) {
    enterAtStart(e, frameBlock);
    vm.resume_to_mark = false;
    return;
  }
  if (vm.savedState.size() != kStateRecordBytes) {
    std::fprintf(stderr, "pendrelo: no game state was kept for the return to block %d\n",
                 frameBlock);
    fatalError(e, kReturnBadState);
    return;
  }
  stateRestore(e, vm.savedState);
  vm.pc = findLabel(e, frameTextPosition);
  vm.voicePending = vm.screenSavedVoicePending;
  vm.extrasMode = vm.screenSavedExtrasMode;
  // The button bar's refresh joins with the menus.
  vm.blockChanged = true;
  vm.resume_to_mark = !(vm.currentScenario >= 6 && vm.currentScenario <= 15);
}

}  // namespace pendrelo
