// The configuration's five volumes and the slots each one drives; the volumes remembered when
// the configuration screen opens, put back when it is left without keeping them.
#include <initializer_list>

#include "core/engine.h"
#include "sound/sound.h"

namespace pendrelo {
namespace {

enum VolumeKind : int { kMaster = 0, kMusic = 1, kEffects = 2, kVoice = 3, kBackground = 4 };
constexpr int kVolumeKinds = 5;

// An unknown kind gives null, which configuredVolume reads as 0 and setConfiguredVolume ignores.
int32_t* volumeField(Engine& e, int kind) {
  Config& c = e.st.persist.config;
  switch (kind) {
    case kMaster:
      return &c.mastervol;
    case kMusic:
      return &c.bgmvol;
    case kEffects:
      return &c.sevol;
    case kVoice:
      return &c.voivol;
    case kBackground:
      return &c.bgvvol;
    default:
      return nullptr;
  }
}

void applySlots(Engine& e, std::initializer_list<int> slots) {
  for (int slot : slots) channelApplyVolume(e, slot, slotVolume(e, slot));
}

}  // namespace

int configuredVolume(Engine& e, int kind) {
  const int32_t* field = volumeField(e, kind);
  return field != nullptr ? *field : 0;
}

void applyConfiguredVolume(Engine& e, int kind) {
  switch (kind) {
    case kMaster:
      // A master change re-applies all eight slots, each with its own kind's volume.
      applySlots(e, {0, 2, 3, 7, 1, 4, 5, 6});
      break;
    case kMusic:
      applySlots(e, {0});
      break;
    case kEffects:
      applySlots(e, {2, 3, 7});
      break;
    case kVoice:
      applySlots(e, {1});
      break;
    case kBackground:
      applySlots(e, {4, 5, 6});
      break;
    default:
      break;
  }
}

void setConfiguredVolume(Engine& e, int kind, int value) {
  int32_t* field = volumeField(e, kind);
  // An unchanged value applies nothing, so only volumes that differ reach the device.
  if (field == nullptr || *field == value) return;
  *field = value;
  applyConfiguredVolume(e, kind);
}

void rememberVolumes(Engine& e) {
  RememberedVolumes& r = e.st.sound.rememberedVolumes;
  r.valid = true;
  // Stored in kind order, which matches the master, music, effects, voice, background order of
  // RememberedVolumes.
  for (int kind = 0; kind < kVolumeKinds; ++kind)
    r.values[static_cast<size_t>(kind)] = configuredVolume(e, kind);
}

void restoreRememberedVolumes(Engine& e) {
  RememberedVolumes& r = e.st.sound.rememberedVolumes;
  if (!r.valid) return;
  // Master goes first and re-applies every slot while the other volumes are not yet restored. Each
  // later kind that changed then re-applies its own slots, so the end state is the remembered one.
  for (int kind = 0; kind < kVolumeKinds; ++kind)
    setConfiguredVolume(e, kind, r.values[static_cast<size_t>(kind)]);
  // Cleared so that a second restore without a new remember does nothing.
  r.valid = false;
}

}  // namespace pendrelo
