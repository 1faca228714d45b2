// LZSS as the archives store it: a 4096-byte ring whose first 4078 positions start as spaces,
// writing from 0xFEE; flag bits taken from bit 0 upward, where 1 marks a two-byte back-reference
// (12-bit ring position, 4-bit length - 3) and 0 a literal byte.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pendrelo {

constexpr size_t kLzssRingSize = 4096;
constexpr size_t kLzssRingStart = 0xFEE;  // 4078: the first write position
constexpr size_t kLzssMinMatch = 3;
constexpr size_t kLzssMaxMatch = 18;

// The most output `inLength` bytes of input can produce: 144 bytes per 17 (a flag byte and
// eight longest references), so a header can be checked before anything is allocated.
size_t lzssMaxOutput(size_t inLength);

// Decodes exactly outLength bytes. False when the input ends before they are all produced.
bool lzssDecode(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength);

}  // namespace pendrelo
