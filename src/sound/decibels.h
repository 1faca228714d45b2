// Volumes 0 … 100 as attenuations in hundredths of a decibel, the unit the audio rings take.
#pragma once
#include <array>
#include <cstdint>

namespace pendrelo {

constexpr int kVolumeSteps = 101;

// Entry 0 is silence; entry i is 2000 × log10(i / 100) cut toward zero, except entry 99, which
// the game has always played at full level.
const std::array<int32_t, kVolumeSteps>& decibelTable();
// The attenuation of a slot volume under the master volume: table[volume × master / 100],
// the index clamped to 0 … 100.
int32_t volumeToAttenuation(int volume, int masterVolume);

}  // namespace pendrelo
