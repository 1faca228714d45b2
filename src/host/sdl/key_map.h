// SDL keys as the Windows virtual-key numbers the engine's key tables are written in.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace pendrelo::host::sdl {

// Virtual keys beyond the ones host::vk names, used only by this mapping.
namespace vkx {
constexpr int32_t kPause = 0x13, kCapital = 0x14, kInsert = 0x2D, kDelete = 0x2E, kDigit0 = 0x30,
                  kLetterA = 0x41, kMultiply = 0x6A, kAdd = 0x6B, kSubtract = 0x6D, kDecimal = 0x6E,
                  kDivide = 0x6F, kF12 = 0x7B;
}  // namespace vkx

// The virtual key of an SDL key, 0 for keys the engine has no number for. The keypad digits
// always give VK_NUMPAD0 + n whatever the NumLock state (they are mapped by scancode), and
// letters fall back to their scancode on layouts whose keycodes are not Latin letters.
int32_t virtualKey(const SDL_Keysym& key);

}  // namespace pendrelo::host::sdl
