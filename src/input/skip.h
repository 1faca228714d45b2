// The skip and auto modes and the small rules every wait shares.
#pragma once
#include <cstdint>
#include <optional>

#include "core/idle_wait.h"

namespace pendrelo {

struct Engine;

// Skip mode, Ctrl skip, resuming to a mark, or the right button held with "mouse" 2.
bool skipping(Engine& e);
// Read marks, "m_skip" off, or a scene played from the extras: skipping may pass the message.
bool messageCountsRead(Engine& e);
// Auto pause in 50 ms ticks for an "autolong" value.
int autoPauseTicks(int autolong);
// Typing delay in ms per character for a "speed" value.
int typingDelayMs(int speed);
void stopSkip(Engine& e);
void stopAuto(Engine& e);
void setSkipMode(Engine& e, bool on);
void setAutoMode(Engine& e, bool on);
void restartAutoDeadline(Engine& e);

// Hooks with their "not built yet" answers.
bool voicePlaying(Engine& e);
bool logViewOpen(Engine& e);
bool messageWindowVisible(Engine& e);
void stopVoice(Engine& e);
void redrawSystemButtons(Engine& e);
void runStageStep(Engine& e, bool animate);

// Movies and the skip modes: only a movie of a skippable demo section gives way to skipping
// (the section's own keys stop it); any other movie is skipped only through the question.
bool movieHoldsSkipping(Engine& e);
// Asks "skip the movie?" through the next pump step, as a right click on the movie does. A demo
// section holds every question back (it would outlive the movie), so nothing is asked there.
void requestMovieSkip(Engine& e);
// The player confirmed skipping a movie that no movie command waits for: the wait that sees it
// ends and takes it back, as the movie command would.
bool takeMovieSkip(Engine& e);

// One pass of a waiting loop: sleep 1 ms and one pump step. False: unwind (the game ends).
bool waitPass(Engine& e);
// The same for an idle wait: sleeps until the next thing that can happen (core/idle_wait.h)
// or the loop's own deadline on the engine clock.
bool waitPass(Engine& e, IdleWait& idle, std::optional<uint32_t> dueMs = std::nullopt);
// One pump step; false when the game is ending or a system screen took over (the mark stays).
bool pumpOk(Engine& e);
// A system screen replaced the block under the running wait; clears the mark.
bool takeInterrupt(Engine& e);
bool windowFocused(Engine& e);
bool windowActive(Engine& e);

}  // namespace pendrelo
