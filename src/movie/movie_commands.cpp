// The scenario's movie commands: a numbered movie from the archives (83) and a named movie
// file (138), each waiting while the movie plays.
#include "core/engine.h"
#include "core/menus.h"
#include "core/pump.h"
#include "input/message_box.h"
#include "movie/movie.h"
#include "stage/background.h"
#include "text/message_window.h"
#include "vm/bytecode.h"
#include "vm/opcode_table.h"

namespace pendrelo {
namespace {

// A skippable demo section whose skip was asked for: the command does nothing, value 0.
bool demoSkipped(Engine& e) {
  return e.st.shell.demoSkippable && e.st.shell.skipRequest;
}

// What both commands do before a movie: the screen as it will be when the movie ends.
void prepareForMovie(Engine& e) {
  cancelTooltip(e, false);
  e.st.graphics.displayState = 0;
  filtersOff(e);
  windowRefresh(e, true);
  e.st.input.click_flag = false;
}

// Waits in 1 ms steps while the movie plays. The end of the game ends the wait; so does a
// confirmed skip, which the wait then takes back (runState 0), for either command.
void waitForMovie(Engine& e) {
  ShellState& s = e.st.shell;
  while (e.st.movie.moviePlaying && s.runState != kEnding && s.runState != kMovieSkipConfirmed) {
    e.host.sleepMs(1);
    if (pumpStep(e) == 0) break;
  }
  if (s.runState == kMovieSkipConfirmed) {
    s.runState = kRunning;
    s.pendingRequest = kRequestQuit;
  }
}

}  // namespace

int32_t cmdMovie(Engine& e, const Operands& ops) {
  if (demoSkipped(e)) return 0;
  prepareForMovie(e);
  e.st.movie.currentMovie = ops[0];
  e.st.vm.resume_to_mark = false;
  refreshMenuItems(e, -1, 1);
  if (!e.st.movie.moviePlaying) moviePlay(e, ops[0], movieVolume(e), 0);
  waitForMovie(e);
  return 1;
}

int32_t cmdMovieFile(Engine& e, const Operands& ops) {
  if (e.st.vm.resume_to_mark) return 0;
  if (demoSkipped(e)) return 0;
  prepareForMovie(e);
  const std::string path = namedMoviePath(e, stringAt(e, static_cast<uint16_t>(ops[0])));
  if (!path.empty()) moviePlayFile(e, path, movieVolume(e), 0);
  waitForMovie(e);
  return 1;
}

}  // namespace pendrelo
