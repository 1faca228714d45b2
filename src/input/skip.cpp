/*
 * Keeps the skip and auto modes and wraps the optional hooks and pump steps that every wait uses.
 * Turning either mode on stops the other, and each stop clears the held right button and redraws
 * the system buttons. A null hook gives false or does nothing.
 */
#include "input/skip.h"

#include <algorithm>
#include <array>

#include "core/engine.h"
#include "core/idle_wait.h"
#include "core/pump.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

// Indexed by autolong + 1, so autolong -1 gives 10 ticks (0.5 s) and 8 or more gives 60 ticks (3
// s).
constexpr std::array<int, 10> kAutoPause = {10, 20, 25, 30, 35, 40, 45, 50, 55, 60};
// Milliseconds per character; speed 0 types with no delay.
constexpr std::array<int, 10> kTypeDelay = {0, 3, 6, 12, 24, 36, 48, 60, 72, 84};
constexpr int kVoiceChannel = 1;
constexpr int kMouseSkipWhileHeld = 2;

}  // namespace

bool skipping(Engine& e) {
  const InputState& in = e.st.input;
  return in.skip_mode || in.ctrl_skip || e.st.vm.resume_to_mark ||
         (in.cancel_held && e.st.persist.config.mouse == kMouseSkipWhileHeld);
}

bool messageCountsRead(Engine& e) {
  return e.st.persist.config.m_skip == 0 || e.st.vm.extrasMode != 0 || textMarkedRead(e);
}

// The clamp keeps any value in the table: autolong -5 reads index 0 and 20 reads index 9.
int autoPauseTicks(int autolong) {
  return kAutoPause[static_cast<size_t>(std::clamp(autolong + 1, 0, 9))];
}

int typingDelayMs(int speed) {
  return kTypeDelay[static_cast<size_t>(std::clamp(speed, 0, 9))];
}

void stopSkip(Engine& e) {
  InputState& in = e.st.input;
  // When skip is already off, cancel_held and the buttons are left as they are.
  if (!in.skip_mode) return;
  in.skip_mode = false;
  redrawSystemButtons(e);
  in.cancel_held = false;
}

void stopAuto(Engine& e) {
  InputState& in = e.st.input;
  if (!in.auto_mode) return;
  in.auto_mode = false;
  redrawSystemButtons(e);
  in.cancel_held = false;
}

void setSkipMode(Engine& e, bool on) {
  // Turning skip on ends auto first; turning it off leaves auto as it is.
  if (on) stopAuto(e);
  e.st.input.skip_mode = on;
  redrawSystemButtons(e);
}

void setAutoMode(Engine& e, bool on) {
  if (on) stopSkip(e);
  e.st.input.auto_mode = on;
  if (on) restartAutoDeadline(e);
  redrawSystemButtons(e);
}

void restartAutoDeadline(Engine& e) {
  // The sum is unsigned, so the deadline wraps with the tick counter.
  e.st.input.auto_deadline =
      e.st.shell.ticks + static_cast<uint32_t>(autoPauseTicks(e.st.persist.config.autolong));
}

bool voicePlaying(Engine& e) {
  auto hook = e.st.input.hooks.channelPlayingOnce;
  return hook != nullptr && hook(e, kVoiceChannel);
}

bool logViewOpen(Engine& e) {
  auto hook = e.st.input.hooks.logViewOpen;
  return hook != nullptr && hook(e);
}

bool messageWindowVisible(Engine& e) {
  auto hook = e.st.input.hooks.messageWindowVisible;
  return hook != nullptr && hook(e);
}

void stopVoice(Engine& e) {
  if (auto hook = e.st.input.hooks.stopChannel) hook(e, kVoiceChannel);
}

void redrawSystemButtons(Engine& e) {
  if (auto hook = e.st.input.hooks.systemButtonsRedraw) hook(e);
}

void runStageStep(Engine& e, bool animate) {
  const InputHooks& h = e.st.input.hooks;
  if (animate && h.animStep != nullptr) h.animStep(e);
  if (h.stageUpdate != nullptr) h.stageUpdate(e);
}

bool movieHoldsSkipping(Engine& e) {
  const ShellState& s = e.st.shell;
  return e.st.movie.moviePlaying && !(s.demoSection && s.demoSkippable);
}

void requestMovieSkip(Engine& e) {
  ShellState& s = e.st.shell;
  // The question is raised only for a movie outside a demo section and only from the running
  // state.
  if (!e.st.movie.moviePlaying || s.demoSection || s.runState != kRunning) return;
  s.runState = kConfirming;
  s.pendingRequest = kRequestSkipMovie;
}

bool takeMovieSkip(Engine& e) {
  ShellState& s = e.st.shell;
  if (s.runState != kMovieSkipConfirmed) return false;
  s.runState = kRunning;
  // Taking the confirmation returns the shell to running and leaves kRequestQuit as the pending
  // request.
  s.pendingRequest = kRequestQuit;
  return true;
}

bool waitPass(Engine& e) {
  e.host.sleepMs(1);
  return pumpStep(e) != 0 && e.st.shell.runState != kEnding;
}

bool waitPass(Engine& e, IdleWait& idle, std::optional<uint32_t> dueMs) {
  idle.sleep(dueMs);
  return pumpStep(e) != 0 && e.st.shell.runState != kEnding;
}

bool pumpOk(Engine& e) {
  // Unlike waitPass, this also fails on blockChanged, but it leaves the mark for takeInterrupt to
  // clear.
  return pumpStep(e) != 0 && e.st.shell.runState != kEnding && !e.st.vm.blockChanged;
}

bool takeInterrupt(Engine& e) {
  if (!e.st.vm.blockChanged) return false;
  e.st.vm.blockChanged = false;
  return true;
}

bool windowFocused(Engine& e) {
  return e.host.windowStatus().focused;
}

bool windowActive(Engine& e) {
  return e.host.windowStatus().active;
}

}  // namespace pendrelo
