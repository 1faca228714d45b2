// Text macros every displayed text passes through: the player's names, variable values in
// full-width digits, and backslash escapes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pendrelo {

struct Engine;

constexpr size_t kMacroBufferBytes = 512;

// Returns the text unchanged when it holds no '%' and no '\'; else its expansion, cut to the
// 512-byte buffer (terminator included).
std::string expandTextMacros(Engine& e, std::string_view text);
// The value in full-width digits without leading zeros (Shift-JIS, 2 bytes a digit).
std::string fullWidthNumber(uint16_t value);

}  // namespace pendrelo
