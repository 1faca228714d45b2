#include "text/text_startup.h"

#include "engine.h"
#include "graphics/pool.h"
#include "stage/background.h"
#include "stage/picture_loaders.h"
#include "text/glyph.h"
#include "text/log_store.h"
#include "text/message_window.h"

namespace pendrelo {

bool textStartup(Engine& e) {
  TextState& t = e.st.text;
  installTextLayers(e);
  installStageLayers(e);
  t.current_window = 0;
  t.visibleWindows.clear();
  if (!loadLayerPicture(e, kSystemPartsPicture, t.systemParts)) return false;
  if (!loadEventPicture(e, kChoicePartsPicture, false, t.choiceParts)) return false;
  if (!loadWindowFrame(e, 0, 0)) return false;
  return buildTilePattern(e);
}

void textApplyAntiAlias(Engine& e) {
  setTextAntiAlias(e.st.text, e.st.persist.config.chranti != 0 ? 1 : 0);
}

void textResetForNewGame(Engine& e) {
  TextState& t = e.st.text;
  t.page_lines = 0;
  t.pendingLines.clear();
  t.pageStore = PageStore{};
  e.st.stage.background_code = 0;
}

void textShutdown(Engine& e) {
  TextState& t = e.st.text;
  for (MessageWindow& w : t.windows) releaseSurface(e, w.textLayer);
  for (WindowClassPictures& p : t.classPictures) {
    releaseSurface(e, p.frameImage);
    releaseSurface(e, p.frameImage2);
    releaseSurface(e, p.frameCopy);
    p.loadedDesign = 0;
  }
  releaseSurface(e, t.cursorImage);
  releaseSurface(e, t.systemParts);
  releaseSurface(e, t.choiceParts);
  StageState& s = e.st.stage;
  releaseStage(e);
  releaseSurface(e, s.background_picture);
  releaseSurface(e, s.overlay_picture);
  releaseSurface(e, s.filter_picture);
}

}  // namespace pendrelo
