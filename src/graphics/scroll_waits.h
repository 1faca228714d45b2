// The waits of a running scroll: each pumps messages and steps the animations until its time
// has come, and gives up when the run is stopped. Internal to the scrolling files.
#pragma once
#include <cstdint>

namespace pendrelo {

struct Engine;

// Every wait of a run stops on the end of the game or the right button.
bool stoppedByCancel(Engine& e);
// The window scroll also gives way to Esc and Ctrl; inside a demo only to its skip request.
bool windowScrollStopped(Engine& e);
// Pumps until `due` ms have passed since `since` (more than `due` when `strictly`); false when
// `stopped` said so or the game is ending.
bool waitFor(Engine& e, uint32_t since, uint32_t due, bool strictly, bool (*stopped)(Engine&));
// A frame is over once the clock moved on by more than `moreThanMs`.
bool frameWait(Engine& e, uint32_t since, uint32_t moreThanMs);

}  // namespace pendrelo
