// The process's way up and down: checks, folders, the window and the frame timer around the
// game loop.
#pragma once

namespace pendrelo {

struct Engine;

enum class StartResult {
  Ran,            // the game loop ran
  OtherInstance,  // another copy holds this home: end silently
  Failed,         // start-up stopped
};

// Start-up, the game loop and the shutdown.
StartResult runEngine(Engine& e);
// Whether the run ended through a fatal error (exit code 1).
bool endedByFatalError(const Engine& e);

}  // namespace pendrelo
