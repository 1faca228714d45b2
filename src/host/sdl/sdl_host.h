// The SDL host: the engine in a real window on the desktop.
//
// Implemented (every operation of host::Host):
//  [x] clock: SDL_GetTicks64 cut to 32 bits, SDL_Delay, wall-clock seconds
//  [x] window: 800 x 600 picture at an integer scale (1; 2 on a desktop of at least
//      1700 x 1300 usable; PENDRELO_SCALE=n overrides), titled from WindowSpec, hidden until
//      shown, no free resizing (size snaps back), maximise box -> SizeMaximised
//  [x] queue: SDL events -> Messages through EventCore (close, activation, focus, minimise,
//      restore, move, keys as Windows virtual keys, system keys with Alt and F10, keypad by
//      scancode, mouse in picture coordinates, wheel in 120ths), expose -> whole repaint
//  [x] timers and invalidation through EventCore on nowMs()
//  [x] presentation: B,G,R bottom-up picture -> the host's canvas (only the given rectangle)
//      -> the window at the integer scale, letterboxed when the window is larger (full
//      screen, maximised), through one of two paths chosen once at start (present_path.h):
//      SDL's accelerated renderer (streaming texture) with a GPU, else the window surface
//      (scaled by the host, only the changed rectangle handed over; GL never loaded)
//  [x] message box: drawn in the game window with FreeType text from an IPA Gothic (or any
//      Japanese) face found by fontconfig; SDL's own box before the window exists or without
//      a font; stderr and Yes/OK without any display
//  [x] single-instance lock, temporary folder, current folder (host/instance_lock.h,
//      host/folders.h), CPUID features, errno
//  [x] text input for the name entry: SDL text input and editing events (the composition)
//  [x] the update check's download through host/http_fetch.h (libcurl)
//  [x] Ctrl+C and SIGTERM end the process as for any program (SDL's signal handlers are off)
// Not yet: full-screen switching, menus, cursors, glyphs, audio, movies (later interface).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include <string>

#include "host/host.h"

namespace pendrelo::host {

// What the SDL host takes from the command line.
struct SdlHostOptions {
  std::string homeFolder;  // --home: where the temporary folder and the lock go ("" = XDG)
  bool timings = false;    // --timings: the presentation path and the first frame on stderr
};

// Always returns a host; without a display the window cannot be created (createWindow is
// false) and message boxes go to stderr.
std::unique_ptr<Host> makeSdlHost(const SdlHostOptions& options);

// The host of every window run (sdl/recording_host.h): the engine on the headless host's rules,
// shown in an SDL window that also records the player's input. saveRecording writes the
// recording so far (to recordPath, else a time-stamped file under the documents folder's save
// folder) and returns the file's path, empty when it could not be written.
struct WindowRun {
  std::unique_ptr<Host> host;
  std::function<std::string()> saveRecording;
};
WindowRun makeRecordingHost(const SdlHostOptions& options, std::string documentsFolder,
                            int64_t wallClockAtStart, std::string recordPath);

}  // namespace pendrelo::host
