#include "input/timed_waits.h"

#include "core/engine.h"
#include "core/idle_wait.h"
#include "input/key_waits.h"
#include "input/skip.h"

namespace pendrelo {
namespace {

constexpr int kVoiceChannel = 1;
constexpr int kEffectChannelA = 2, kEffectChannelB = 3;
constexpr int kWheelTowards = 0;

bool timeStands(Engine& e) {
  return e.st.shell.minimised || e.st.shell.session_locked != 0;
}

bool reached(uint32_t now, uint32_t deadline) {
  return static_cast<int32_t>(now - deadline) >= 0;
}

bool playingOnce(Engine& e, int channel) {
  const InputHooks& h = e.st.input.hooks;
  bool channelOnce = h.channelPlayingOnce != nullptr &&
                     h.channelPlayingOnce(e, channel < 0 ? kVoiceChannel : channel);
  if (channel >= 0) return channelOnce;
  return channelOnce || (h.effectsPlayingOnce != nullptr && h.effectsPlayingOnce(e));
}

bool movieSkipConfirmed(Engine& e) {
  return e.st.shell.runState == kMovieSkipConfirmed;
}

// The right button with "mouse" 3 or 4 puts the game aside even while sound is awaited.
void cancelAction(Engine& e) {
  if (!e.st.input.cancel_held) return;
  int mouse = e.st.persist.config.mouse;
  if (mouse == 3) hideWindowsUntilInput(e);
  if (mouse == 4) minimiseWindow(e);
}

}  // namespace

int waitTenths(Engine& e, int n, bool clickEnds) {
  InputState& in = e.st.input;
  redrawSystemButtons(e);
  uint32_t last = e.host.nowMs();
  uint32_t deadline = last + static_cast<uint32_t>(n) * 100u;
  int full = 0;
  IdleWait idle{e};
  bool stood = timeStands(e);
  for (;;) {
    if (skipping(e) && !movieHoldsSkipping(e)) break;
    if (!waitPass(e, idle, deadline) || takeInterrupt(e) || takeMovieSkip(e)) break;
    if (clickEnds && (in.click_flag || in.cancel_held || in.enter_held)) break;
    runStageStep(e, true);
    uint32_t now = e.host.nowMs();
    const bool stands = timeStands(e);
    // Nothing changes whether time stands without waking the wait: a long sleep stood still
    // if it began so, and its last millisecond counts by what the wait sees now, as a wait
    // woken every millisecond counts it.
    const uint32_t slept = now - last;
    if (slept > 0) deadline += (stood ? slept - 1 : 0) + (stands ? 1 : 0);
    stood = stands;
    last = now;
    // While nobody can see the game its time stands, so not even a zero wait ends then.
    if (!stands && reached(now, deadline)) {
      full = 1;
      break;
    }
  }
  redrawSystemButtons(e);
  return full;
}

void stampTime(Engine& e) {
  e.st.input.time_stamp = e.host.nowMs();
}

void waitSinceStamp(Engine& e, int n) {
  uint32_t deadline = e.st.input.time_stamp + static_cast<uint32_t>(n) * 100u;
  IdleWait idle{e};
  bool asked = false;
  while (!reached(e.host.nowMs(), deadline)) {
    if (skipping(e)) {
      if (!movieHoldsSkipping(e)) return;
      // A movie that skipping cannot pass keeps the wait, and the player is asked once instead.
      if (!asked) requestMovieSkip(e);
      asked = true;
    }
    if (!waitPass(e, idle, deadline) || takeMovieSkip(e)) return;
    runStageStep(e, true);
  }
}

void waitVoice(Engine& e, int channel, bool markDone) {
  InputState& in = e.st.input;
  if (movieSkipConfirmed(e)) return;
  in.click_flag = false;
  in.soundWait = true;
  bool asked = false;
  IdleWait idle{e};
  while (playingOnce(e, channel)) {
    bool advance = in.click_flag || in.enter_held || in.space_held || in.wheel == kWheelTowards;
    if (skipping(e) || (e.st.persist.config.wwait == 0 && advance)) {
      if (!e.st.movie.moviePlaying) break;
      // Over a movie what would end the wait asks to skip the movie instead (once a wait).
      if (!asked) requestMovieSkip(e);
      asked = true;
      in.click_flag = false;
    }
    if (!waitPass(e, idle) || takeInterrupt(e) || takeMovieSkip(e)) break;
    runStageStep(e, true);
    cancelAction(e);
  }
  in.soundWait = false;
  if (!markDone || in.hooks.stopChannel == nullptr) return;
  in.hooks.stopChannel(e, channel < 0 ? kVoiceChannel : channel);
  if (channel < 0) {
    in.hooks.stopChannel(e, kEffectChannelA);
    in.hooks.stopChannel(e, kEffectChannelB);
  }
}

void waitStream(Engine& e) {
  InputState& in = e.st.input;
  const InputHooks& h = in.hooks;
  if (movieSkipConfirmed(e)) return;
  in.click_flag = false;
  in.soundWait = true;
  if (h.bgmClearLoop != nullptr) h.bgmClearLoop(e);
  IdleWait idle{e};
  while ((h.bgmIsPlaying != nullptr && h.bgmIsPlaying(e)) || timeStands(e)) {
    if (skipping(e) || !waitPass(e, idle) || takeInterrupt(e)) break;
    runStageStep(e, true);
    cancelAction(e);
  }
  in.soundWait = false;
  if (h.bgmStopNow != nullptr) h.bgmStopNow(e);
}

}  // namespace pendrelo
