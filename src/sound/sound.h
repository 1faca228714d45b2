// The sound subsystem's face to the rest of the engine: the device's start and stop, the
// channels with their roles (0 music, 1 voice, 2-3 effects, 4-6 background voices, 7 an
// effect), music by number with its half-volume state, voices and effects by number, and the
// speakers of the story's voiced lines.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sound/sound_state.h"
#include "sound/vorbis_stream.h"

namespace pendrelo {

struct Engine;

// --- device and volumes (sound_startup.cpp) -------------------------------------------------
// Game-loop initialisation: starts the device (true also when already started).
bool soundStartup(Engine& e);
void soundShutdown(Engine& e);
// The configuration's eight slot volumes: 0 "bgmvol", 1 "voivol", 2, 3, 7 "sevol", 4-6 "bgvvol".
std::array<int, kChannelCount> slotVolumes(Engine& e);
int slotVolume(Engine& e, int slot);
// Slot operations with the device's rules (false or 0 for a bad slot or no device).
bool slotPlay(Engine& e, int slot, StreamSource&& source, bool loop, int fadeSteps);
void slotStop(Engine& e, int slot, int fadeSteps);
bool slotPause(Engine& e, int slot);
bool slotResume(Engine& e, int slot);
bool slotIsPlaying(Engine& e, int slot);
int slotLoop(Engine& e, int slot);
bool slotSetLoop(Engine& e, int slot, int flag);
int slotPhase(Engine& e, int slot);
void slotSetVolume(Engine& e, int slot, int volume);
// The movie's sound level (0 … 100, under the master volume), mixed by the device.
void movieSoundVolume(Engine& e, int volume);

// --- music and channels (music.cpp) ---------------------------------------------------------
bool bgmPlay(Engine& e, int number, int loop, int fadeSteps);
void bgmStopNow(Engine& e);
void bgmStop(Engine& e, int fadeSteps);
bool bgmPause(Engine& e);
bool bgmResume(Engine& e);
bool bgmIsPlaying(Engine& e);
bool bgmClearLoop(Engine& e);
void bgmHoldEnter(Engine& e);
void bgmHoldLeave(Engine& e);
void channelApplyVolume(Engine& e, int slot, int volume);
// After the "bgm" switch was put back: the current music again with its loop flag, or silence.
void bgmFollowSwitch(Engine& e);
void soundStopAll(Engine& e);
void channelTableReset(Engine& e);
void channelsStopAndReset(Engine& e);
// A volume of the configuration: kind 0 master, 1 music, 2 effects, 3 voice, 4 background
// voices; applied at once to its slots (an unchanged value does nothing).
void setConfiguredVolume(Engine& e, int kind, int value);
int configuredVolume(Engine& e, int kind);
// Applies a volume kind to its slots again (master: all eight).
void applyConfiguredVolume(Engine& e, int kind);
// The configuration screen: remember the volumes, and put them back if it is left unsaved.
void rememberVolumes(Engine& e);
void restoreRememberedVolumes(Engine& e);

// --- voices and effects (voices.cpp) --------------------------------------------------------
constexpr int kSampleVoiceNumber = 2891;
// Starts sound n on slot 1 … 7; loopArg -1 on slot 1 follows the voice-repeat setting. The
// slot, or -1 when nothing was asked of the device.
int soundPlay(Engine& e, int number, int loopArg, int fadeSteps, int slot);
bool soundOpen(Engine& e, int number, StreamSource& source);
// The same with an explicit switch (the configuration's samples, a line's own voice switch).
int soundPlayWith(Engine& e, int number, int loopArg, int fadeSteps, int slot,
                  std::optional<bool> switchOn);
// Entry n of an archive as a stream: a 4-byte loop point, then the Ogg stream.
bool openArchiveSoundEntry(Engine& e, const std::string& path, int entry, StreamSource& source);
void channelStop(Engine& e, int slot, int fadeSteps);
bool channelPause(Engine& e, int slot);
bool channelResume(Engine& e, int slot);
bool channelIsPlaying(Engine& e, int slot);
int channelLoop(Engine& e, int slot);
bool channelPlayingOnce(Engine& e, int slot);
bool voiceBusy(Engine& e, int slot);
bool voiceSetRepeat(Engine& e, int slot, bool on);
bool voiceRepeat(Engine& e);
int channelNumber(Engine& e, int slot);
void effectsStop(Engine& e);
void backgroundVoicesStop(Engine& e);
bool effectsPlayingOnce(Engine& e);
void backgroundVoicesResume(Engine& e);
// The voice of the message's first text line (the last announced voice), if its switches let it.
void playLineVoice(Engine& e, int32_t lineAttributes, int32_t speakers);
// "V", Enter on a read line, the log's replay: the last voice again.
void replayVoice(Engine& e);
// (archive, entry) of a sound number.
struct SoundLocation {
  int archive = 0;
  int entry = 0;
};
SoundLocation soundLocation(int number);
// The folder + "vall%02d.dat" that holds archive a.
std::string voiceArchivePath(Engine& e, int archive);

// --- speakers (speakers.cpp) ----------------------------------------------------------------
constexpr int32_t kOtherSpeaker = 32;
// The five voiced speakers' names (Shift-JIS) and text colour indices 24 + k.
const std::array<std::string_view, 5>& speakerNames();
int32_t findSpeakers(std::string_view text);
bool speakerVoiceEnabled(Engine& e, int32_t speakers);
// The speakers of a name line; a background voice of theirs gives way until the line is read.
int32_t speakerLine(Engine& e, std::string_view line);

// --- window and session (sound_window.cpp) ----------------------------------------------------
// Minimised or session locked: music paused, voice and one-shot effects stopped.
void soundOnMinimise(Engine& e);
// Restored (fromMinimised: the background voices come back too).
void soundOnRestore(Engine& e, bool fromMinimised);

}  // namespace pendrelo
