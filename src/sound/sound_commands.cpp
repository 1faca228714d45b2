// The scenario's sound commands: music, effects, voices and background voices, and the
// configuration screen's support commands. Guards: R (resuming: no effect, value 0), K (a
// movie skip requested: no effect, value 1).
#include "core/engine.h"
#include "core/menus.h"
#include "core/window_modes.h"
#include "input/skip.h"
#include "input/timed_waits.h"
#include "persist/persist.h"
#include "sound/sound.h"
#include "text/text_startup.h"
#include "vm/bytecode.h"
#include "vm/opcode_table.h"

namespace pendrelo {
namespace {

constexpr int kTypeLooping = 2;
constexpr int kTypeWaitAndStop = 3;
constexpr int kEffectSlotA = 2;
constexpr int kEffectSlotB = 3;
constexpr int kSampleMusic = 0;
constexpr int kSampleEffect = 1268;
constexpr int kSampleBackgroundVoice = 2268;
constexpr int kSampleBackgroundSlot = 4;
constexpr uint16_t kKeepFullMusicBit = 0x0800;
constexpr int kHintWord = 247;
constexpr uint16_t kHintBits = 0x0018;

bool resuming(Engine& e) {
  return e.st.vm.resume_to_mark;
}
bool skipRequested(Engine& e) {
  return e.st.shell.skipRequest;
}
// Guards R and K in order; the value a guarded command returns, or -1 to go on.
int guardRK(Engine& e) {
  if (resuming(e)) return 0;
  if (skipRequested(e)) return 1;
  return -1;
}

ChannelRecord& record(Engine& e, int slot) {
  static ChannelRecord none;
  // An out-of-range slot gets a freshly cleared static record, so writes to it are thrown away and
  // reads see defaults.
  if (slot < 0 || slot >= kChannelCount) return none = ChannelRecord{};
  return e.st.sound.channelTable[static_cast<size_t>(slot)];
}

// Opcodes 14, 70 and 121: play n on a slot with a type (2 looping, 3 and more: wait for it).
void playOnSlot(Engine& e, int number, int fadeSteps, int type, int slot) {
  if (resuming(e) || skipRequested(e)) return;
  // While skipping, sounds start without a fade, and a wait-and-stop sound is not played at all.
  const bool skip = skipping(e);
  if (skip) fadeSteps = 0;
  // The looping mark is cleared before playing, so any non-looping type leaves the record not
  // looping.
  record(e, slot).looping = 0;
  if (type == kTypeWaitAndStop && skip) return;
  int played = soundPlay(e, number, type == kTypeLooping ? 1 : 0, fadeSteps, slot);
  // Slots above the second effect slot get neither a looping mark nor a wait.
  if (slot > kEffectSlotB) return;
  if (type == kTypeLooping) record(e, slot).looping = 1;
  // waitVoice gets the slot soundPlay returned, which may be -1; its flag is true only for type 3
  // exactly.
  if (type >= kTypeWaitAndStop) waitVoice(e, played, type == kTypeWaitAndStop);
}

// Opcodes 15, 71, 126: stop with a fade unless resuming; the record is cleared in any case.
void stopSlot(Engine& e, int slot, int fadeSteps) {
  if (resuming(e)) return;
  // The device is asked to stop only with the effects switch on and no skip request; the record is
  // cleared regardless.
  if (e.st.persist.config.se != 0 && !skipRequested(e)) channelStop(e, slot, fadeSteps);
  record(e, slot) = ChannelRecord{};
}

int musicFade(Engine& e, int fadeSteps) {
  return skipping(e) ? 0 : fadeSteps;
}

}  // namespace

int32_t cmdBgmPlay(Engine& e, const Operands& ops) {
  if (int v = guardRK(e); v >= 0) return v;
  // Looping music, with its fade dropped while skipping.
  bgmPlay(e, ops[0], 1, musicFade(e, ops[1]));
  return 1;
}

int32_t cmdBgmOnce(Engine& e, const Operands& ops) {
  if (int v = guardRK(e); v >= 0) return v;
  bgmPlay(e, ops[0], 0, ops[1]);
  return 1;
}

int32_t cmdBgmStop(Engine& e, const Operands& ops) {
  if (int v = guardRK(e); v >= 0) return v;
  bgmStop(e, ops[0]);
  return 1;
}

int32_t cmdBgmWait(Engine& e, const Operands&) {
  if (resuming(e)) return 0;
  waitStream(e);
  // currentBgm is cleared before the stop, so the finished music is no longer taken as current.
  e.st.sound.currentBgm = -1;
  bgmStopNow(e);
  return 1;
}

int32_t cmdSoundPlay(Engine& e, const Operands& ops) {
  // The operand counts slots from 1 less: operand 0 plays on slot 1, the voice slot.
  playOnSlot(e, ops[0], ops[1], ops[2], ops[3] + 1);
  return 1;
}

int32_t cmdEffectPlay(Engine& e, const Operands& ops) {
  if (resuming(e) || skipRequested(e)) return 1;
  // Both effect slots are silenced first, so only one effect sounds, on slot A.
  channelStop(e, kEffectSlotA, 0);
  channelStop(e, kEffectSlotB, 0);
  playOnSlot(e, ops[0], ops[1], ops[2], kEffectSlotA);
  return 1;
}

int32_t cmdSoundStop(Engine& e, const Operands& ops) {
  // Operand 0 is the fade and operand 1 the slot less one.
  stopSlot(e, ops[1] + 1, ops[0]);
  return 1;
}

int32_t cmdEffectStop(Engine& e, const Operands& ops) {
  stopSlot(e, kEffectSlotA, ops[0]);
  stopSlot(e, kEffectSlotB, ops[0]);
  return 1;
}

int32_t cmdBackgroundVoiceStop(Engine& e, const Operands& ops) {
  // Operand 1 of 1 … 3 stops slot 4 … 6; 0 stops all three.
  if (ops[1] != 0) {
    stopSlot(e, ops[1] + 3, ops[0]);
    return 1;
  }
  for (int slot = 4; slot <= 6; ++slot) stopSlot(e, slot, ops[0]);
  return 1;
}

// Remembers the voice; the next message plays it.
int32_t cmdVoice(Engine& e, const Operands& ops) {
  // Ignored while a skip is requested or fast-forwarding, so no voice is left pending for the next
  // message.
  if (e.st.shell.skipRequest || e.st.vm.fast_forward != 0) return 1;
  e.st.vm.lastVoice = ops[0];
  e.st.vm.voicePending = true;
  return 1;
}

int32_t cmdBackgroundVoicePlay(Engine& e, const Operands& ops) {
  if (resuming(e) || skipRequested(e)) return 1;
  const int slot = ops[2] + 3;
  // Operand 2 of 1 … 3 names slots 4 … 6; anything else does nothing.
  if (slot < 4 || slot > 6) return 1;
  const int32_t speakers = findSpeakers(stringAt(e, static_cast<uint16_t>(ops[3])));
  ChannelRecord& r = record(e, slot);
  if (speakerVoiceEnabled(e, speakers)) playOnSlot(e, ops[0], ops[1], kTypeLooping, slot);
  // The record keeps the speakers and number even when that speaker's voice is switched off and
  // nothing was started.
  r.character = speakers;
  r.number = ops[0];
  r.mode = 2;
  return 1;
}

int32_t cmdConfigSample(Engine& e, const Operands& ops) {
  if (int v = guardRK(e); v >= 0) return v;
  const int which = ops[0];
  if (which == 0 || which == 1) {
    Config& c = e.st.persist.config;
    // The music switch is forced on just for this call, because bgmPlay starts nothing while it is
    // off; bgmPlay still records the sample music as current.
    const int32_t saved = c.bgm;
    c.bgm = 1;
    bgmPlay(e, kSampleMusic, 1, 0);
    c.bgm = saved;
  }
  // Operand 0 plays all four samples, 1 … 4 one each, every one with its switch forced on.
  if (which == 0 || which == 2) soundPlayWith(e, kSampleEffect, 0, 0, kEffectSlotA, true);
  if (which == 0 || which == 3) soundPlayWith(e, kSampleVoiceNumber, 0, 0, kVoiceSlot, true);
  if (which == 0 || which == 4)
    soundPlayWith(e, kSampleBackgroundVoice, 0, 0, kSampleBackgroundSlot, true);
  return 1;
}

int32_t cmdConfigToWords(Engine& e, const Operands&) {
  configMirrorWrite(e);
  return 1;
}

int32_t cmdConfigFromWords(Engine& e, const Operands&) {
  const bool fullScreenBefore = e.st.shell.fullScreen;
  const bool fullScreenAsked = configMirrorRead(e);
  // Reading back re-applies the effect and background-voice volumes and the anti-aliasing.
  applyConfiguredVolume(e, 2);
  applyConfiguredVolume(e, 4);
  textApplyAntiAlias(e);
  // The volumes just read become the remembered ones, so leaving the configuration screen unsaved
  // puts these back.
  rememberVolumes(e);
  const Config& c = e.st.persist.config;
  if (c.se == 0) effectsStop(e);
  if (c.bgm != 0)
    bgmPlay(e, e.st.sound.currentBgm, e.st.sound.bgmLoop, 0);
  else
    bgmStopNow(e);
  uint16_t& hints = e.st.vm.scenarioWords[kHintWord];
  // Both hint bits are cleared first, so hint settings other than 1 and 2 leave neither set.
  hints = static_cast<uint16_t>(hints & ~kHintBits);
  if (c.hint == 1) hints |= 0x0008;
  if (c.hint == 2) hints |= 0x0010;
  updateButtonBar(e, -1, -1, -1, -1, 1);
  // Full screen changes only when the setting read differs from the state before reading.
  if (fullScreenAsked != fullScreenBefore) {
    if (fullScreenAsked)
      enterFullScreen(e);
    else
      leaveFullScreen(e);
  }
  return 1;
}

int32_t cmdConfigBegin(Engine& e, const Operands&) {
  rememberVolumes(e);
  updateMenuItems(e, 0, 0, 0, -1, -1);
  return 1;
}

int32_t cmdConfigEnd(Engine& e, const Operands&) {
  restoreRememberedVolumes(e);
  uint16_t& word7 = e.st.vm.scenarioWords[7];
  // Leaving the configuration drops the keep-full bit and stops the music it kept at full level.
  if (word7 & kKeepFullMusicBit) {
    word7 = static_cast<uint16_t>(word7 & ~kKeepFullMusicBit);
    bgmStopNow(e);
  }
  e.st.vm.extrasMode = 0;
  // From here guard R holds, so guarded sound commands return 0 without effect while
  // resume_to_mark stays set.
  e.st.vm.resume_to_mark = true;
  e.st.shell.menu.loadAllowed = true;
  menusRestore(e);
  return 1;
}

int32_t cmdSetVolume(Engine& e, const Operands& ops) {
  setConfiguredVolume(e, ops[0], ops[1]);
  return 1;
}

}  // namespace pendrelo
