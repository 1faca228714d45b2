// The sound steps of minimising and restoring the window (and of session locks).
#include "core/engine.h"
#include "sound/sound.h"

namespace pendrelo {
namespace {

constexpr int kEffectSlots[] = {2, 3};
constexpr int kBackgroundVoiceSlots[] = {4, 5, 6};
constexpr int kSwitchlessEffectSlot = 7;

bool effectLoops(Engine& e, int slot) {
  return e.st.sound.channelTable[static_cast<size_t>(slot)].looping > 0;
}

}  // namespace

// Loops are paused so that restore can pick them up; one-shot effects, slot 7 and the voice stop.
// channelPause leaves an effect's looping flag set, where channelStop would clear it.
void soundOnMinimise(Engine& e) {
  bgmPause(e);
  channelStop(e, kSwitchlessEffectSlot, 0);
  for (int slot : kEffectSlots) {
    if (effectLoops(e, slot))
      channelPause(e, slot);
    else
      channelStop(e, slot, 0);
  }
  for (int slot : kBackgroundVoiceSlots) channelPause(e, slot);
  channelStop(e, kVoiceSlot, 0);
}

void soundOnRestore(Engine& e, bool fromMinimised) {
  SoundState& s = e.st.sound;
  // A failed resume starts the music, and each looping effect, again from its stored number.
  if (!bgmResume(e) && s.currentBgm != -1) bgmPlay(e, s.currentBgm, s.bgmLoop, 0);
  for (int slot : kEffectSlots) {
    if (!channelResume(e, slot) && effectLoops(e, slot))
      soundPlay(e, channelNumber(e, slot), 1, 0, slot);
  }
  if (!fromMinimised) return;
  // Background voices come back only after a minimise; an unset number of -1 is refused by
  // soundPlay.
  for (int slot : kBackgroundVoiceSlots) {
    if (!channelResume(e, slot)) soundPlay(e, channelNumber(e, slot), 1, 0, slot);
  }
}

}  // namespace pendrelo
