// The scenario's scrolling-display, mosaic and noise commands. A scrolling display's picture
// becomes the background, so the stage record and a later redraw find it there.
#include "core/engine.h"
#include "core/menus.h"
#include "core/pump.h"
#include "graphics/compose.h"
#include "graphics/pool.h"
#include "graphics/screen_effects.h"
#include "graphics/scroll.h"
#include "input/flags.h"
#include "input/message_box.h"
#include "stage/background.h"
#include "stage/command_guards.h"
#include "stage/picture_loaders.h"
#include "text/message_window.h"
#include "vm/opcode_table.h"

namespace pendrelo {
namespace {

constexpr int kEventCodeBase = 20;

// R and F without K: 0 while resuming to a mark, 1 during the fast-forward.
int32_t guardRF(Engine& e) {
  if (e.st.vm.resume_to_mark) return 0;
  return e.st.vm.fast_forward != 0 ? 1 : -1;
}

Rect fullScreen(const Engine& e) {
  return Rect{0, 0, e.st.shell.clientWidth, e.st.shell.clientHeight};
}

// Operands from `first` on: direction, run, start, end, step, seconds.
ScrollRequest requestFrom(const Operands& ops, int first, Rect view) {
  return ScrollRequest{view,           ops[first],     ops[first + 1], ops[first + 2],
                       ops[first + 3], ops[first + 4], ops[first + 5]};
}

Rect viewFrom(const Operands& ops) {
  return Rect{ops[1], ops[2], ops[3], ops[4]};
}

// The scrolling display's start offset of its last vertical run, which the layer commands
// place their pictures by.
void noteScrollBase(Engine& e, const ScrollRequest& r) {
  const ScrollState& s = e.st.graphics.scroll;
  if (r.direction == kScrollUp) e.st.stage.scrollBase = s.pictureHeight - r.view.bottom;
  if (r.direction == kScrollDown) e.st.stage.scrollBase = 0;
}

// The picture becomes the background and is scrolled; a picture that cannot be loaded leaves
// everything as it was after the reset.
void setUpScroll(Engine& e, int picture, const ScrollRequest& request, bool clearInput) {
  StageState& s = e.st.stage;
  resetStageLayers(e);
  if (!loadEventPicture(e, picture, false, s.background_picture)) return;
  s.previous_background_code = s.background_code;
  s.background_code = picture + kEventCodeBase;
  s.previous_background_hair = s.background_hair;
  s.background_hair = 0;
  if (clearInput) clearInputFlags(e);
  if (scrollSetUp(e, s.background_picture, request)) noteScrollBase(e, request);
  if (clearInput) clearInputFlags(e);
}

void hideCurrentWindowForScroll(Engine& e) {
  TextState& t = e.st.text;
  hideWindow(e, t.current_window);
  presentScreen(e);
  pumpStep(e);
  clearWindowText(e, t.current_window);
}

// Every menu item is greyed while a scrolling display runs, and put back as it was after it.
class MenusGreyed {
 public:
  explicit MenusGreyed(Engine& e) : e_(e) { disableAllMenus(e_); }
  ~MenusGreyed() { restoreAllMenus(e_); }
  MenusGreyed(const MenusGreyed&) = delete;
  MenusGreyed& operator=(const MenusGreyed&) = delete;

 private:
  Engine& e_;
};

// The shape of the commands that scroll a picture set up as the background: guards R, K and F,
// the background refresh, then the display with every menu item greyed.
int32_t backgroundScroll(Engine& e, int picture, const ScrollRequest& request) {
  int32_t g = guardRKF(e);
  if (g >= 0) return g;
  backgroundRefresh(e, true);
  MenusGreyed greyed(e);
  setUpScroll(e, picture, request, false);
  return 1;
}

// The shape of the screen-effect commands: guards R and K, a refresh when the row asks for one,
// then the effect.
template <class Effect>
int32_t screenEffect(Engine& e, bool refresh, Effect effect) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  if (refresh) windowRefresh(e, true);
  effect();
  return 1;
}

void prepareMosaicParts(Engine& e, int unit, int firstPart, int lastPart) {
  for (int part = firstPart; part <= lastPart; ++part) prepareMosaic(e, unit, part);
}

}  // namespace

int32_t cmdScroll(Engine& e, const Operands& ops) {
  return backgroundScroll(e, ops[0], requestFrom(ops, 1, fullScreen(e)));
}

int32_t cmdScrollFull(Engine& e, const Operands& ops) {
  return backgroundScroll(e, ops[0], requestFrom(ops, 1, Rect{0, 0, 800, 600}));
}

int32_t cmdScrollRect(Engine& e, const Operands& ops) {
  return backgroundScroll(e, ops[0], requestFrom(ops, 5, viewFrom(ops)));
}

int32_t cmdScrollModal(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  menusOff(e);
  cancelTooltip(e, false);
  hideCurrentWindowForScroll(e);
  {
    MenusGreyed greyed(e);
    selectWindow(e, 0, false);
    setUpScroll(e, ops[0], requestFrom(ops, 5, viewFrom(ops)), true);
  }
  menusRestore(e);
  return 1;
}

int32_t cmdScrollSimple(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  menusOff(e);
  backgroundRefresh(e, true);
  {
    MenusGreyed greyed(e);
    setUpScroll(e, ops[0], ScrollRequest{fullScreen(e), ops[1], 0, 0, 0, 0, 0}, false);
  }
  // No wait of this engine redraws the menus afterwards, so the command gives them back.
  menusRestore(e);
  return 1;
}

int32_t cmdScrollOver(Engine& e, const Operands& ops) {
  int32_t g = guardRF(e);
  if (g >= 0) return g;
  menusOff(e);
  cancelTooltip(e, false);
  hideCurrentWindowForScroll(e);
  {
    MenusGreyed greyed(e);
    Surface picture, frame;
    if (loadLayerPicture(e, ops[0], picture)) {
      loadLayerPicture(e, ops[0] + 1, frame);  // the frame picture may be missing
      scrollOverlay(e, picture, frame, requestFrom(ops, 5, viewFrom(ops)));
    }
    releaseSurface(e, frame);
    releaseSurface(e, picture);
  }
  menusRestore(e);
  return 1;
}

int32_t cmdScrollContinue(Engine& e, const Operands& ops) {
  int32_t g = guardRKF(e);
  if (g >= 0) return g;
  windowRefresh(e, true);
  MenusGreyed greyed(e);
  scrollContinue(e, ops[0], ops[1], ops[2], ops[3], ops[4]);
  return 1;
}

int32_t cmdMosaicPrepare(Engine& e, const Operands& ops) {
  return screenEffect(e, false, [&] { prepareMosaicParts(e, ops[0], 0, 1); });
}

int32_t cmdMosaicPrepareLate(Engine& e, const Operands& ops) {
  return screenEffect(e, false, [&] { prepareMosaicParts(e, ops[0], 2, 2); });
}

int32_t cmdMosaicPrepareAll(Engine& e, const Operands& ops) {
  return screenEffect(e, false, [&] { prepareMosaicParts(e, ops[0], 0, 2); });
}

int32_t cmdMosaicPlay(Engine& e, const Operands& ops) {
  return screenEffect(e, true, [&] { playMosaic(e, ops[0], ops[1], ops[2]); });
}

int32_t cmdNoisePrepare(Engine& e, const Operands& ops) {
  return screenEffect(e, false, [&] { prepareNoise(e, ops[0], 0); });
}

int32_t cmdNoisePrepareSeries(Engine& e, const Operands& ops) {
  return screenEffect(e, false, [&] { prepareNoise(e, ops[0], 1); });
}

int32_t cmdNoiseFrame(Engine& e, const Operands& ops) {
  return screenEffect(e, false, [&] { showNoiseFrame(e, ops[0]); });
}

int32_t cmdNoisePlay(Engine& e, const Operands& ops) {
  return screenEffect(e, false, [&] { playNoise(e, ops[0], 1); });
}

int32_t cmdNoisePlayIn(Engine& e, const Operands& ops) {
  return screenEffect(e, true, [&] { playNoise(e, ops[0], -1); });
}

}  // namespace pendrelo
