/*
 * Starts, resets and shuts down the text and stage state kept in the engine. textStartup reads the
 * font settings, makes window 0 current with no window visible, and loads the start-up pictures in
 * a fixed order. It stops at the first failure and reports it as a fatal error. The reset
 * functions each clear one part of the state, and the game loop calls them in turn. textShutdown
 * returns every surface these subsystems hold to the pool.
 */
#include "text/text_startup.h"

#include <filesystem>

#include "base/sjis.h"
#include "core/engine.h"
#include "core/pump.h"
#include "core/reporters.h"
#include "graphics/pool.h"
#include "platform/registry.h"
#include "stage/background.h"
#include "stage/picture_loaders.h"
#include "text/glyph.h"
#include "text/log_store.h"
#include "text/message_window.h"

namespace pendrelo {

namespace {

// The user settings "fontgothic" and "fontmincho" may name font files (absolute paths) that
// replace the faces fontconfig finds; a file that does not exist is ignored.
void loadFontSettings(Engine& e) {
  const char* names[2] = {"fontgothic", "fontmincho"};
  for (int face = 0; face < 2; ++face) {
    std::string value;
    // A setting that cannot be read, up to 260 bytes, leaves that face unchanged.
    if (!regReadUserString(e, names[face], 260, value)) continue;
    std::string path = sjis::toUtf8(value);
    std::error_code ec;
    // Only an absolute path to an existing regular file is kept. The error_code overload makes a
    // filesystem error count as absent instead of throwing.
    if (!path.empty() && path.front() == '/' && std::filesystem::is_regular_file(path, ec))
      e.st.text.faceFiles[static_cast<size_t>(face)] = path;
  }
}

}  // namespace

bool textStartup(Engine& e) {
  TextState& t = e.st.text;
  loadFontSettings(e);
  t.current_window = 0;
  t.visibleWindows.clear();
  // A game folder without its start-up pictures would otherwise end the game in silence; the
  // report names the picture that is missing.
  const char* missing = nullptr;
  // Each load runs only if the ones before succeeded; loading the class 0 frame for window 0 also
  // creates that window's text layer.
  if (!loadLayerPicture(e, kSystemPartsPicture, t.systemParts)) {
    missing = "system parts";
  } else if (!loadEventPicture(e, kChoicePartsPicture, false, t.choiceParts)) {
    missing = "choice parts";
  } else if (!loadWindowFrame(e, 0, 0)) {
    missing = "window frame";
  } else if (!buildTilePattern(e)) {
    missing = "tile pattern";
  }
  if (missing) fatalError(e, FatalCode::PictureDecode, missing);
  // True only when every picture loaded.
  return missing == nullptr;
}

void textApplyAntiAlias(Engine& e) {
  // Any non-zero chranti value selects anti-aliasing level 1.
  setTextAntiAlias(e.st.text, e.st.persist.config.chranti != 0 ? 1 : 0);
}

void textResetPageCounters(Engine& e) {
  TextState& t = e.st.text;
  t.page_lines = 0;
  t.pendingLines.clear();
  t.pageStore = PageStore{};
  // The stage's background code is reset together with the page counters.
  e.st.stage.background_code = 0;
}

void textResetForNewGame(Engine& e) {
  textResetPageCounters(e);
}

void textClearLog(Engine& e) {
  clearLog(e);
}

void stageResetOverlay(Engine& e) {
  StageState& s = e.st.stage;
  s.overlayNumber = -1;
  s.overlayHidden = true;
  s.overlayInUse = false;
}

void textResetWindows(Engine& e) {
  TextState& t = e.st.text;
  hideWindow(e, t.current_window);
  // A pump step between hiding and clearing lets the screen without the window be shown first.
  pumpStep(e);
  clearWindowText(e, t.current_window);
  t.current_window = 0;
  // Index -1 empties the whole visible list.
  hideWindow(e, -1);
}

void textShutdown(Engine& e) {
  TextState& t = e.st.text;
  for (MessageWindow& w : t.windows) releaseSurface(e, w.textLayer);
  for (WindowClassPictures& p : t.classPictures) {
    releaseSurface(e, p.frameImage);
    releaseSurface(e, p.frameImage2);
    releaseSurface(e, p.frameCopy);
    // A zero loadedDesign makes the next loadWindowFrame load the frame again.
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
