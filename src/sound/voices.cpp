// Voices, effects and background voices by number from the "vall%02d.dat" archives, with
// the channels' on/off switches and the voice-repeat setting.
#include <optional>

#include "base/format.h"
#include "core/engine.h"
#include "input/skip.h"
#include "resource/file.h"
#include "sound/sound.h"

namespace pendrelo {
namespace {

constexpr int kMaxFadeIn = 4;
constexpr int kStartedByCommand = 2;
constexpr int kFirstBackgroundVoiceSlot = 4;
constexpr int kLastBackgroundVoiceSlot = 6;
constexpr int kVoiceWithoutSwitchSlot = 7;
constexpr uint16_t kVoice2Attribute = 0x2;

bool validSlot(int slot) {
  return slot >= 0 && slot < kChannelCount;
}

ChannelRecord& record(Engine& e, int slot) {
  return e.st.sound.channelTable[static_cast<size_t>(slot)];
}

// Slot 7 has no configuration switch: it counts as on only when a fade was asked for.
bool channelSwitchOn(Engine& e, int slot, int fadeSteps) {
  const Config& c = e.st.persist.config;
  switch (slot) {
    case 0:
      return c.bgm != 0;
    case 1:
      return c.voice != 0;
    case 2:
    case 3:
      return c.se != 0;
    case kVoiceWithoutSwitchSlot:
      return fadeSteps != 0;
    default:
      return c.bgv != 0;
  }
}

}  // namespace

// Numbers below 1000 are archive 0 and below 2000 archive 1, then each archive holds 1024 entries:
// 5000 gives archive 2 + 3000 / 1024 = 4, entry 3000 % 1024 = 952.
SoundLocation soundLocation(int number) {
  if (number < 1000) return {0, number};
  if (number < 2000) return {1, number - 1000};
  return {2 + (number - 2000) / 1024, (number - 2000) % 1024};
}

std::string voiceArchivePath(Engine& e, int archive) {
  const PlatformState& p = e.st.platform;
  // Install type 0 keeps only archive 0 in the install folder, and type 1 keeps archives 0 and 1;
  // the rest come from the secondary folder when one is set.
  bool secondary = (p.installType == 0 && archive >= 1) || (p.installType == 1 && archive >= 2);
  const std::string& folder =
      secondary && !p.secondaryFolder.empty() ? p.secondaryFolder : p.installFolder;
  return gameFilePath(folder, formatCut(260, "vall%02d.dat", archive));
}

bool soundOpen(Engine& e, int number, StreamSource& source) {
  if (e.st.shell.runState == kEnding || number < 0) return false;
  SoundLocation at = soundLocation(number);
  return openArchiveSoundEntry(e, voiceArchivePath(e, at.archive), at.entry, source);
}

int soundPlayWith(Engine& e, int number, int loopArg, int fadeSteps, int slot,
                  std::optional<bool> switchOn) {
  // Returns -1 during fast-forward and for negative numbers, fades outside 0 to 4, slot 0 or slots
  // past the table.
  if (e.st.vm.fast_forward != 0 || number < 0 || fadeSteps < 0 || fadeSteps > kMaxFadeIn ||
      slot < 1 || slot >= kChannelCount)
    return -1;
  // Recorded before the switch check, so a switched-off channel still holds the request that
  // soundOnRestore and backgroundVoicesResume replay.
  record(e, slot).number = number;
  if (!switchOn.value_or(channelSwitchOn(e, slot, fadeSteps))) return -1;
  StreamSource source;
  if (!soundOpen(e, number, source)) {
    // A sound that cannot be opened also drops the pending line voice and the record, so nothing
    // tries to replay it.
    e.st.vm.voicePending = false;
    e.st.vm.lastVoice = -1;
    record(e, slot).number = -1;
    return -1;
  }
  SoundState& s = e.st.sound;
  // Only the voice slot with loopArg -1 follows the voice-repeat setting, now and later through
  // voiceSetRepeat; every other play loops by loopArg alone.
  bool follows = slot == kVoiceSlot && loopArg == -1;
  s.followsRepeat[static_cast<size_t>(slot)] = follows;
  bool loop = follows ? s.voiceRepeatOn : loopArg != 0;
  slotPlay(e, slot, std::move(source), loop, fadeSteps);
  return slot;
}

int soundPlay(Engine& e, int number, int loopArg, int fadeSteps, int slot) {
  return soundPlayWith(e, number, loopArg, fadeSteps, slot, std::nullopt);
}

void channelStop(Engine& e, int slot, int fadeSteps) {
  slotStop(e, slot, fadeSteps);
  if (validSlot(slot)) record(e, slot).looping = 0;
}

bool channelPause(Engine& e, int slot) {
  return slotPause(e, slot);
}

bool channelResume(Engine& e, int slot) {
  return slotResume(e, slot);
}

bool channelIsPlaying(Engine& e, int slot) {
  return slotIsPlaying(e, slot);
}

int channelLoop(Engine& e, int slot) {
  return slotLoop(e, slot);
}

bool channelPlayingOnce(Engine& e, int slot) {
  return slotLoop(e, slot) == 0 && slotIsPlaying(e, slot);
}

// For the voice slot, with wwait off it never counts as busy; a phase of 1 counts as busy, and
// otherwise a looping voice does not.
bool voiceBusy(Engine& e, int slot) {
  if (slot != kVoiceSlot) return channelPlayingOnce(e, slot);
  if (e.st.persist.config.wwait == 0) return false;
  if (slotPhase(e, kVoiceSlot) == 1) return true;
  return channelPlayingOnce(e, kVoiceSlot);
}

bool voiceSetRepeat(Engine& e, int slot, bool on) {
  e.st.sound.voiceRepeatOn = on;
  // The setting is kept even when no slot follows it, and the next repeat-following voice picks it
  // up when it plays.
  if (validSlot(slot) && e.st.sound.followsRepeat[static_cast<size_t>(slot)])
    return slotSetLoop(e, slot, on ? 1 : 0);
  return true;
}

bool voiceRepeat(Engine& e) {
  return e.st.sound.voiceRepeatOn;
}

int channelNumber(Engine& e, int slot) {
  return validSlot(slot) ? record(e, slot).number : -1;
}

void effectsStop(Engine& e) {
  channelStop(e, 2, 0);
  channelStop(e, 3, 0);
}

void backgroundVoicesStop(Engine& e) {
  for (int slot = kFirstBackgroundVoiceSlot; slot <= kLastBackgroundVoiceSlot; ++slot)
    channelStop(e, slot, 0);
}

bool effectsPlayingOnce(Engine& e) {
  return channelPlayingOnce(e, 2) || channelPlayingOnce(e, 3);
}

void backgroundVoicesResume(Engine& e) {
  const int block = e.st.vm.currentScenario;
  // Nothing resumes with the background-voice switch off or in scenario blocks 2 to 4. Only slots
  // that gave way (mode 1) and whose speakers are enabled restart. Afterwards all three slots are
  // marked started.
  if (e.st.persist.config.bgv == 0 || (block >= 2 && block <= 4)) return;
  for (int slot = kFirstBackgroundVoiceSlot; slot <= kLastBackgroundVoiceSlot; ++slot) {
    ChannelRecord& r = record(e, slot);
    if (r.mode == 1 && speakerVoiceEnabled(e, r.character)) soundPlay(e, r.number, 1, 0, slot);
  }
  for (int slot = kFirstBackgroundVoiceSlot; slot <= kLastBackgroundVoiceSlot; ++slot)
    record(e, slot).mode = kStartedByCommand;
}

void playLineVoice(Engine& e, int32_t lineAttributes, int32_t speakers) {
  const VmState& vm = e.st.vm;
  const Config& c = e.st.persist.config;
  if (!vm.voicePending || vm.lastVoice < 0 || vm.resume_to_mark) return;
  bool switchOn = (lineAttributes & kVoice2Attribute) ? c.voice2 != 0 : c.voice != 0;
  if (!switchOn || !speakerVoiceEnabled(e, speakers)) return;
  // While skipping, voices of read messages and of extras mode are not played.
  if (skipping(e) && (messageCountsRead(e) || vm.extrasMode != 0)) return;
  // The switch was already checked above against voice or voice2, so it is passed as on, in place
  // of the voice slot's own check.
  soundPlayWith(e, vm.lastVoice, -1, 0, kVoiceSlot, true);
}

void replayVoice(Engine& e) {
  if (e.st.vm.lastVoice < 0 || e.st.persist.config.voice == 0) return;
  soundPlay(e, e.st.vm.lastVoice, -1, 0, kVoiceSlot);
}

}  // namespace pendrelo
