// Music by number from "ball.dat" on slot 0, the half-volume state of the music, the channel
// table's group operations and the configuration's volumes.
#include <cstdio>

#include "base/le.h"
#include "core/engine.h"
#include "resource/file_layer.h"
#include "sound/sound.h"

namespace pendrelo {
namespace {

constexpr size_t kMaxPathBytes = 259;
constexpr uint16_t kKeepFullMusicBit = 0x0800;  // system word 7: the music is never halved

bool musicSwitchOn(Engine& e) {
  return e.st.persist.config.bgm != 0;
}

bool keepFullMusic(Engine& e) {
  return (e.st.vm.scenarioWords[7] & kKeepFullMusicBit) != 0;
}

bool volumeSliderDragged(Engine& e) {
  const InputState& in = e.st.input;
  // No drag, or a drag index outside the slider list, counts as no volume slider being dragged.
  if (in.dragging < 0 || in.dragging >= static_cast<int>(in.sliders.size())) return false;
  return in.sliders[static_cast<size_t>(in.dragging)].volumeFlag != 0;
}

void applyMusicVolume(Engine& e) {
  channelApplyVolume(e, kMusicSlot, slotVolume(e, kMusicSlot));
}

// Opens entry n of an archive as a stream source: a 4-byte loop point, then the Ogg stream.
bool openSoundEntry(Engine& e, const std::string& path, int entry, StreamSource& source) {
  // Paths longer than kMaxPathBytes and negative entry numbers are refused before any file is
  // opened.
  if (path.size() > kMaxPathBytes || entry < 0) return false;
  File f = File::open(path, false);
  if (!f.valid()) return false;
  uint32_t size = 0;
  // An entry shorter than its 4-byte loop point holds no stream and is refused.
  if (locateEntryLookup(e, f, entry, size) != EntryLookup::Found || size < 4) return false;
  uint8_t loop[4];
  if (f.read(loop, 4).got != 4) return false;
  // The current file position, just past the loop point, is where the Ogg data begins; the size
  // drops those 4 bytes, so an entry of 10004 bytes gives a 10000-byte stream.
  int64_t at = f.seek(0, 1);
  if (at < 0) return false;
  source.loopStart = loadLe32(loop);
  source.dataOffset = static_cast<uint64_t>(at);
  source.dataSize = size - 4;
  source.file = std::move(f);
  return true;
}

bool startMusic(Engine& e, int number, int loop, int fadeSteps) {
  SoundState& s = e.st.sound;
  if (slotIsPlaying(e, kMusicSlot)) {
    // Asking again for the music already playing leaves it running where it is; only with the
    // keep-full bit is its volume reapplied, so a halving lifted by that bit takes effect.
    if (number == s.currentBgm && number != -1) {
      if (keepFullMusic(e)) applyMusicVolume(e);
      return true;
    }
    // Any other music is cut without a fade before the new entry is opened.
    slotStop(e, kMusicSlot, 0);
  }
  StreamSource source;
  if (!openSoundEntry(e, gameFilePath(e.st.platform.installFolder, "ball.dat"), number, source))
    return false;
  return slotPlay(e, kMusicSlot, std::move(source), loop != 0, fadeSteps);
}

}  // namespace

bool openArchiveSoundEntry(Engine& e, const std::string& path, int entry, StreamSource& source) {
  return openSoundEntry(e, path, entry, source);
}

bool bgmPlay(Engine& e, int number, int loop, int fadeSteps) {
  SoundState& s = e.st.sound;
  const ShellState& sh = e.st.shell;
  bool result = false;
  // Nothing starts while minimised, session-locked, switched off or for number -1, yet the number
  // and loop flag are still recorded below, so bgmFollowSwitch can start that music later.
  if (!sh.minimised && sh.session_locked == 0 && musicSwitchOn(e) && number != -1)
    result = startMusic(e, number, loop, fadeSteps);
  s.bgmLoop = loop;
  s.currentBgm = number;
  return result;
}

void bgmFollowSwitch(Engine& e) {
  if (musicSwitchOn(e))
    bgmPlay(e, e.st.sound.currentBgm, e.st.sound.bgmLoop, 0);
  else
    bgmStopNow(e);
}

void bgmStopNow(Engine& e) {
  slotStop(e, kMusicSlot, 0);
}

void bgmStop(Engine& e, int fadeSteps) {
  SoundState& s = e.st.sound;
  // While halved with a held number, a stop brings back the held music at its recomputed volume
  // instead of silencing the slot; e.g. held 5 while 7 plays asks bgmPlay for 5, looping.
  if (musicSwitchOn(e) && s.bgmHalved && s.heldBgm >= 0) {
    if (s.currentBgm != s.heldBgm) bgmPlay(e, s.heldBgm, 1, 0);
    applyMusicVolume(e);
    return;
  }
  slotStop(e, kMusicSlot, fadeSteps);
  s.currentBgm = -1;
}

bool bgmPause(Engine& e) {
  return slotPause(e, kMusicSlot);
}

bool bgmResume(Engine& e) {
  return slotResume(e, kMusicSlot);
}

bool bgmIsPlaying(Engine& e) {
  return slotIsPlaying(e, kMusicSlot);
}

bool bgmClearLoop(Engine& e) {
  return slotSetLoop(e, kMusicSlot, 0);
}

void bgmHoldEnter(Engine& e) {
  SoundState& s = e.st.sound;
  s.bgmHalved = true;
  // The music playing now is held, so bgmStop can return to it while halved.
  s.heldBgm = s.currentBgm;
  if (musicSwitchOn(e)) applyMusicVolume(e);
}

void bgmHoldLeave(Engine& e) {
  e.st.sound.bgmHalved = false;
  if (musicSwitchOn(e)) applyMusicVolume(e);
}

void channelApplyVolume(Engine& e, int slot, int volume) {
  // Only the music slot is halved, and not while keep-full is set or a volume slider is dragged,
  // so the slider is heard at its true level; e.g. 80 becomes 40.
  if (slot == kMusicSlot && e.st.sound.bgmHalved && !keepFullMusic(e) && !volumeSliderDragged(e))
    volume /= 2;
  slotSetVolume(e, slot, volume);
}

void soundStopAll(Engine& e) {
  for (int slot = 0; slot < kChannelCount; ++slot) slotStop(e, slot, 0);
  e.st.sound.currentBgm = -1;
  // Records 2 and 3 belong to the effect slots; their looping marks are cleared along with the
  // sound.
  e.st.sound.channelTable[2].looping = 0;
  e.st.sound.channelTable[3].looping = 0;
}

void channelTableReset(Engine& e) {
  for (ChannelRecord& r : e.st.sound.channelTable) {
    r.number = -1;
    r.character = 0;
  }
}

// Unlike channelTableReset, this also stops each slot through channelStop before clearing its
// record.
void channelsStopAndReset(Engine& e) {
  for (int slot = 0; slot < kChannelCount; ++slot) {
    channelStop(e, slot, 0);
    e.st.sound.channelTable[static_cast<size_t>(slot)].number = -1;
    e.st.sound.channelTable[static_cast<size_t>(slot)].character = 0;
  }
}

}  // namespace pendrelo
