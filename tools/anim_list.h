// The frame list that `pack --anim` turns into an animation entry.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pendrelo::tool {

// Reads a frame list and the PNG parts it names (paths relative to the list's folder) and
// returns the entry's decoded data; false with a reason (and the line) when it cannot.
//   part FILE.png                        the next part (1 to 8; pixels taken as B,G,R)
//   frame PART HOLD X Y [end]            a frame held HOLD ticks; "end" marks a stopping point
//   control TARGET REPEATS [RANGE]       jump to TARGET (0 = the last frame); REPEATS 0 always,
//                                        n >= 2 n-1 times, -1 a random count below RANGE
// '#' starts a comment.
bool buildAnimData(const std::string& listPath, std::vector<uint8_t>& data, std::string& why);

}  // namespace pendrelo::tool
