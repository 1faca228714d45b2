/*
 * Builds the volume-to-attenuation table once, on first use, and looks slot volumes up in it; e.g.
 * volume 50 under master 80 gives index 40, and 2000 × log10(0.40) ≈ -795.9 is cut to -795.
 */
#include "sound/decibels.h"

#include <algorithm>
#include <cmath>

namespace pendrelo {

const std::array<int32_t, kVolumeSteps>& decibelTable() {
  static const std::array<int32_t, kVolumeSteps> table = [] {
    std::array<int32_t, kVolumeSteps> t{};
    t[0] = -10000;
    for (int i = 1; i < kVolumeSteps; ++i)
      t[static_cast<size_t>(i)] = static_cast<int32_t>(2000.0 * std::log10(i / 100.0));
    t[99] = 0;
    return t;
  }();
  return table;
}

int32_t volumeToAttenuation(int volume, int masterVolume) {
  int index = std::clamp(volume * masterVolume / 100, 0, kVolumeSteps - 1);
  return decibelTable()[static_cast<size_t>(index)];
}

}  // namespace pendrelo
