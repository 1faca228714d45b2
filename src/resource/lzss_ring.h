// The plain LZSS decoder: every byte goes through a 4096-byte ring, one at a time. The engine
// decodes with lzssDecode; this one is the yardstick the tests check it against and the
// benchmark measures it beside.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pendrelo {

bool lzssDecodeThroughRing(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength);

}  // namespace pendrelo
