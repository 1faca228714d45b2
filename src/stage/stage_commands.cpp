// The scenario's background, overlay and screen-filter commands.
#include "core/engine.h"
#include "graphics/compose.h"
#include "graphics/pool.h"
#include "input/skip.h"
#include "stage/background.h"
#include "stage/characters.h"
#include "stage/command_guards.h"
#include "text/message_window.h"
#include "vm/opcode_table.h"

namespace pendrelo {

namespace {

// Refreshes the windows and filters, then shows the picture at the origin; the offset and the hair
// flag are passed through unchanged.
int32_t background(Engine& e, int picture, int offset, bool hair, bool skipAware) {
  backgroundRefresh(e, skipAware);
  showBackground(e, 0, 0, picture, offset, hair);
  return 1;
}

// Saves the current code and hair as the previous ones, sets the new code with hair 0, fills the
// whole picture area with n and releases the event pictures.
void newPlainBackground(Engine& e, int n) {
  StageState& s = e.st.stage;
  s.previous_background_code = s.background_code;
  s.background_code = n;
  s.previous_background_hair = s.background_hair;
  s.background_hair = 0;
  fillBackground(e, 0, 0, host::kPictureWidth, host::kPictureHeight, n);
  releaseEventPictures(e);
}

// The overlay commands only act while the scene window is 0 or 1; otherwise they return 1 with no
// effect.
bool overlayWindow(Engine& e) {
  return e.st.stage.sceneWindow == 0 || e.st.stage.sceneWindow == 1;
}

void hideWindowsZeroAndOne(Engine& e) {
  hideWindow(e, 0);
  hideWindow(e, 1);
  presentScreen(e);
}

}  // namespace

// Resets displayState and turns all filters off before the window refresh, so every background
// command starts unfiltered.
void backgroundRefresh(Engine& e, bool skipAware) {
  e.st.graphics.displayState = 0;
  filtersOff(e);
  if (skipAware)
    refreshSkipAware(e);
  else
    windowRefresh(e, true);
}

int32_t cmdBackground(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  return g >= 0 ? g : background(e, ops[0], 0, false, false);
}

int32_t cmdBgSkipAll(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  // Skipping all waits returns 0 only after the R/K guard has let the command run.
  if (e.st.input.skipAllWaits) return 0;
  return background(e, ops[0], 0, false, false);
}

int32_t cmdBgSum(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  // The picture number is the sum of the first two operands (for example 100 + 3 gives 103), and
  // the refresh is the skip-aware one.
  return g >= 0 ? g : background(e, ops[0] + ops[1], 0, false, true);
}

int32_t cmdBgOffset(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  return g >= 0 ? g : background(e, ops[0], ops[1], false, false);
}

int32_t cmdBackgroundHair(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  if (e.st.input.skipAllWaits) return 0;
  return background(e, ops[0], 0, true, false);
}

int32_t cmdBackgroundAt(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  backgroundRefresh(e, true);
  // Operand 0 is the picture and operands 1 and 2 are its position.
  showBackgroundAt(e, ops[1], ops[2], ops[0]);
  return 1;
}

int32_t cmdEventScreen(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  // Only the filters are turned off here; the windows are not refreshed and displayState is kept,
  // unlike backgroundRefresh.
  filtersOff(e);
  showEventScreen(e, ops[0], ops[1], ops[3]);
  return 1;
}

int32_t cmdBgClear(Engine& e, const Operands&) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  backgroundRefresh(e, true);
  // Clears to colour 0, sets the background code to 0 and marks the screen blank; the previous
  // code and hair are not saved, unlike newPlainBackground.
  fillBackground(e, 0, 0, host::kPictureWidth, host::kPictureHeight, 0);
  e.st.stage.background_code = 0;
  releaseEventPictures(e);
  e.st.graphics.screenBlank = true;
  return 1;
}

int32_t cmdBgFill(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  backgroundRefresh(e, false);
  newPlainBackground(e, ops[0]);
  // Only fill colour 0 marks the screen blank.
  if (ops[0] == 0) e.st.graphics.screenBlank = true;
  return 1;
}

int32_t cmdClearStage(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  backgroundRefresh(e, true);
  // The stage is cleared and released before the plain background replaces the picture.
  clearStage(e, false);
  releaseStage(e);
  newPlainBackground(e, ops[0]);
  return 1;
}

int32_t cmdOverlayShow(Engine& e, const Operands& ops) {
  StageState& s = e.st.stage;
  if (!overlayWindow(e)) return 1;
  s.overlayInUse = true;
  // Asking again for the current number only marks the overlay in use. Number 0, or any number
  // during fast-forward, unhides whatever picture is loaded without loading a new one.
  if (ops[0] == s.overlayNumber) return 1;
  if (ops[0] == 0 || e.st.vm.fast_forward != 0) {
    s.overlayHidden = false;
    presentOverlayArea(e);
  } else {
    showOverlay(e, ops[0]);
  }
  return 1;
}

int32_t cmdOverlayHide(Engine& e, const Operands&) {
  StageState& s = e.st.stage;
  if (!overlayWindow(e) || s.overlayHidden) return 1;
  s.overlayInUse = false;
  // Resetting the number to -1 makes the next show of the same number load the picture again.
  s.overlayNumber = -1;
  hideOverlay(e);
  return 1;
}

int32_t cmdOverlayMode(Engine& e, const Operands& ops) {
  StageState& s = e.st.stage;
  // The resume flag is cleared on every call, whether or not the mode changes.
  e.st.vm.resume_to_mark = false;
  // A nonzero operand enters overlay mode by hiding windows 0 and 1. Zero leaves it, hides the
  // overlay and presents its area only if it was visible.
  if (ops[0] != 0) {
    if (s.overlayInUse) return 1;
    s.overlayInUse = true;
    hideWindowsZeroAndOne(e);
    return 1;
  }
  if (!s.overlayInUse) return 1;
  s.overlayInUse = false;
  bool wasShown = !s.overlayHidden;
  s.overlayHidden = true;
  s.overlayNumber = -1;
  hideWindowsZeroAndOne(e);
  if (wasShown) presentOverlayArea(e);
  return 1;
}

int32_t cmdWindowRefresh(Engine& e, const Operands&) {
  windowRefresh(e, true);
  return 1;
}

int32_t cmdFilterGrey(Engine& e, const Operands&) {
  // A grey filter that is already on is not applied again.
  if (e.st.shell.skipRequest || e.st.stage.filter_grey != 0) return 1;
  e.st.graphics.displayState = 0;
  windowRefresh(e, true);
  setFilterGrey(e);
  return 1;
}

int32_t cmdFilterScreen(Engine& e, const Operands& ops) {
  if (e.st.shell.skipRequest || e.st.stage.filter_screen != 0) return 1;
  e.st.graphics.displayState = 0;
  windowRefresh(e, true);
  // Only operand 0 sets the screen filter; other values refresh the window but leave the filter
  // off and its flag clear.
  if (ops[0] == 0) setFilterScreen(e);
  return 1;
}

int32_t cmdFilterInverse(Engine& e, const Operands&) {
  // There is no check for the inverse flag, so each call runs another inversion pass over the
  // pictures.
  if (e.st.shell.skipRequest) return 1;
  e.st.graphics.displayState = 0;
  windowRefresh(e, true);
  setFilterInverse(e);
  return 1;
}

}  // namespace pendrelo
