// The device's start and stop and the slot operations as the engine calls them: every call
// first hands the device the configuration's current volumes, which the service thread's fades
// then read from the device's own copy.
#include <algorithm>

#include "core/engine.h"
#include "sound/decibels.h"
#include "sound/sound.h"
#include "sound/sound_device.h"

namespace pendrelo {
namespace {

// Every changing operation goes through here, so the device's copy of the volumes matches the
// configuration before the call. A null result means soundStartup has not yet created the device.
SoundDevice* device(Engine& e) {
  SoundDevice* d = e.st.sound.device.get();
  if (d != nullptr) d->setVolumes(slotVolumes(e), e.st.persist.config.mastervol);
  return d;
}

}  // namespace

// Slot order of the channel table is 0 music, 1 voice, 2, 3 and 7 effects, and 4 to 6 background
// voices; volumes.cpp re-applies each configuration volume to these same slots.
std::array<int, kChannelCount> slotVolumes(Engine& e) {
  const Config& c = e.st.persist.config;
  return {c.bgmvol, c.voivol, c.sevol, c.sevol, c.bgvvol, c.bgvvol, c.bgvvol, c.sevol};
}

// An out-of-range slot reads as volume 0 instead of indexing past the array.
int slotVolume(Engine& e, int slot) {
  if (slot < 0 || slot >= kChannelCount) return 0;
  return slotVolumes(e)[static_cast<size_t>(slot)];
}

bool soundStartup(Engine& e) {
  // The device is created once and kept across shutdowns, so a later startup reuses the same
  // object.
  if (!e.st.sound.device) e.st.sound.device = std::make_shared<SoundDevice>(e.host);
  return device(e)->startup();
}

void soundShutdown(Engine& e) {
  if (e.st.sound.device) e.st.sound.device->shutdown();
}

bool slotPlay(Engine& e, int slot, StreamSource&& source, bool loop, int fadeSteps) {
  SoundDevice* d = device(e);
  return d != nullptr && d->play(slot, std::move(source), loop, fadeSteps);
}

void slotStop(Engine& e, int slot, int fadeSteps) {
  if (SoundDevice* d = device(e)) d->stop(slot, fadeSteps);
}

bool slotPause(Engine& e, int slot) {
  SoundDevice* d = device(e);
  return d != nullptr && d->pause(slot);
}

bool slotResume(Engine& e, int slot) {
  SoundDevice* d = device(e);
  return d != nullptr && d->resume(slot);
}

// The queries read the device directly, without refreshing its volumes, since they change nothing.
bool slotIsPlaying(Engine& e, int slot) {
  SoundDevice* d = e.st.sound.device.get();
  return d != nullptr && d->isPlaying(slot);
}

int slotLoop(Engine& e, int slot) {
  SoundDevice* d = e.st.sound.device.get();
  return d != nullptr ? d->loop(slot) : 0;
}

bool slotSetLoop(Engine& e, int slot, int flag) {
  SoundDevice* d = e.st.sound.device.get();
  return d != nullptr && d->setLoop(slot, flag);
}

int slotPhase(Engine& e, int slot) {
  SoundDevice* d = e.st.sound.device.get();
  return d != nullptr ? d->phase(slot) : 0;
}

void slotSetVolume(Engine& e, int slot, int volume) {
  if (SoundDevice* d = device(e)) d->setVolume(slot, volume);
}

// Without a device, the movie volume goes straight to the host's audio rings as an attenuation.
void movieSoundVolume(Engine& e, int volume) {
  if (SoundDevice* d = device(e))
    d->setMovieVolume(volume);
  else
    e.host.audioRings().movieVolume(volumeToAttenuation(volume, 100));
}

}  // namespace pendrelo
