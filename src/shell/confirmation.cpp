#include "shell/confirmation.h"

#include "core/engine.h"
#include "core/menus.h"
#include "core/reporters.h"
#include "movie/movie.h"
#include "sound/sound.h"
#include "text/message_window.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

// The confirmation code asked for each pending request.
ConfirmCode confirmationCode(int request) {
  switch (request) {
    case kRequestQuit:
      return ConfirmCode::Quit;
    case kRequestMainMenu:
      return ConfirmCode::MainMenu;
    case kRequestExtraMenu:
      return ConfirmCode::ExtraMenu;
    case kRequestSceneMenu:
      return ConfirmCode::SceneMenu;
    case kRequestStaffRoom:
      return ConfirmCode::StaffRoom;
    default:
      return ConfirmCode::SkipMovie;
  }
}

int onYes(Engine& e) {
  ShellState& s = e.st.shell;
  movieStop(e);
  // Leaving, the configuration screen's unsaved volume changes are put back.
  restoreRememberedVolumes(e);
  markTextRead(e, true);
  if (s.pendingRequest == kRequestSkipMovie) {
    s.runState = kMovieSkipConfirmed;
    return 1;
  }
  s.runState = kEnding;
  if (s.pendingRequest == kRequestQuit) {
    s.exitConfirmed = true;
    windowRefresh(e, true);
    if (e.host.windowStatus().minimised) e.host.restoreWindow();
  }
  return 0;
}

}  // namespace

// The menu is greyed while the box asks; a confirmed quit leaves it greyed.
int confirmRequest(Engine& e) {
  ShellState& s = e.st.shell;
  // The movie holds still while the player answers; "no" lets it run on.
  moviePause(e);
  disableAllMenus(e);
  if (confirm(e, confirmationCode(s.pendingRequest)) == 1) {
    if (s.pendingRequest != kRequestQuit) restoreAllMenus(e);
    return onYes(e);
  }
  restoreAllMenus(e);
  s.pendingRequest = kRequestQuit;
  s.runState = kRunning;
  movieResume(e);
  return 1;
}

}  // namespace pendrelo
