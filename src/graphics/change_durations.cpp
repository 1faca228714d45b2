// The duration tables of the scene changes, in milliseconds by duration index.
#include <algorithm>
#include <array>

#include "graphics/transition.h"

namespace pendrelo {
namespace {

constexpr std::array<std::array<int, 6>, 11> kDurations = {{
    {100, 200, 400, 800, 1600, 3200},        // D1 plain fade, crossfade, colour fade
    {1500, 2000, 3000, 4500, 6000, 8000},    // D2 random tiles
    {500, 700, 1000, 1500, 2000, 3000},      // D3 circle
    {100, 700, 1000, 1500, 2000, 3000},      // D4 gradient
    {200, 700, 1000, 1500, 2000, 3000},      // D5 soft gradient, rule picture
    {1200, 1600, 2300, 2900, 3600, 4500},    // D6 stripes
    {700, 1000, 1500, 2000, 3000, 4000},     // D7 ragged, box, blur
    {4000, 6000, 7000, 8000, 10000, 12000},  // D8 pattern
    {1000, 1300, 1700, 2300, 3000, 4000},    // D9 tiles
    {500, 700, 1000, 1500, 2000, 2500},      // D10 rotation, zoom
    {1000, 1500, 2000, 2500, 3000, 3500},    // D11 slide
}};

}  // namespace

int durationMs(DurationTable table, int index) {
  int i = index < 1 ? 0 : index > 4 ? 5 : index;
  return kDurations[static_cast<size_t>(table)][static_cast<size_t>(i)];
}

}  // namespace pendrelo
