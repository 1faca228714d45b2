/*
 * Maps an SDL key to a virtual key by trying, in order: keypad keys by scancode, named keys by
 * keycode, the letter, digit and F1 to F12 keycode ranges, and finally letters by scancode. The
 * first hit wins, and a key that none of them matches gives 0.
 */
#include "host/sdl/key_map.h"

#include <iterator>

#include "host/message.h"

namespace pendrelo::host::sdl {
namespace {

struct KeyPair {
  int32_t sdl;
  int32_t vk;
};

// Keypad keys by scancode: with NumLock off SDL reports them as arrows and Home/End, but the
// engine wants the keypad numbers (keypad 0 cancels, keypad 2/4/6/8 steer choices).
constexpr KeyPair kKeypad[] = {
    {SDL_SCANCODE_KP_0, vk::kNumpad0},          {SDL_SCANCODE_KP_1, vk::kNumpad0 + 1},
    {SDL_SCANCODE_KP_2, vk::kNumpad0 + 2},      {SDL_SCANCODE_KP_3, vk::kNumpad0 + 3},
    {SDL_SCANCODE_KP_4, vk::kNumpad0 + 4},      {SDL_SCANCODE_KP_5, vk::kNumpad0 + 5},
    {SDL_SCANCODE_KP_6, vk::kNumpad0 + 6},      {SDL_SCANCODE_KP_7, vk::kNumpad0 + 7},
    {SDL_SCANCODE_KP_8, vk::kNumpad0 + 8},      {SDL_SCANCODE_KP_9, vk::kNumpad0 + 9},
    {SDL_SCANCODE_KP_MULTIPLY, vkx::kMultiply}, {SDL_SCANCODE_KP_PLUS, vkx::kAdd},
    {SDL_SCANCODE_KP_MINUS, vkx::kSubtract},    {SDL_SCANCODE_KP_PERIOD, vkx::kDecimal},
    {SDL_SCANCODE_KP_DIVIDE, vkx::kDivide},     {SDL_SCANCODE_KP_ENTER, vk::kReturn},
};

// Left and right Shift, Ctrl and Alt collapse onto one virtual key each, so the two sides cannot
// be told apart.
constexpr KeyPair kNamed[] = {
    {SDLK_BACKSPACE, vk::kBack}, {SDLK_TAB, vk::kTab},           {SDLK_RETURN, vk::kReturn},
    {SDLK_LSHIFT, vk::kShift},   {SDLK_RSHIFT, vk::kShift},      {SDLK_LCTRL, vk::kControl},
    {SDLK_RCTRL, vk::kControl},  {SDLK_LALT, vk::kMenu},         {SDLK_RALT, vk::kMenu},
    {SDLK_PAUSE, vkx::kPause},   {SDLK_CAPSLOCK, vkx::kCapital}, {SDLK_ESCAPE, vk::kEscape},
    {SDLK_SPACE, vk::kSpace},    {SDLK_PAGEUP, vk::kPrior},      {SDLK_PAGEDOWN, vk::kNext},
    {SDLK_END, vk::kEnd},        {SDLK_HOME, vk::kHome},         {SDLK_LEFT, vk::kLeft},
    {SDLK_UP, vk::kUp},          {SDLK_RIGHT, vk::kRight},       {SDLK_DOWN, vk::kDown},
    {SDLK_INSERT, vkx::kInsert}, {SDLK_DELETE, vkx::kDelete},    {SDLK_PRINTSCREEN, vk::kSnapshot},
};

// Returns 0 when the key is absent, and callers read 0 as not found, so a table entry mapping to 0
// would be lost.
int32_t lookup(const KeyPair* begin, const KeyPair* end, int32_t sdl) {
  for (const KeyPair* p = begin; p != end; ++p) {
    if (p->sdl == sdl) return p->vk;
  }
  return 0;
}

}  // namespace

int32_t virtualKey(const SDL_Keysym& key) {
  // The keypad is checked first, by scancode. Keypad 8 with NumLock off thus gives kNumpad0 + 8
  // before its arrow keycode could match Up in kNamed.
  if (int32_t vk = lookup(std::begin(kKeypad), std::end(kKeypad), key.scancode)) return vk;
  if (int32_t vk = lookup(std::begin(kNamed), std::end(kNamed), key.sym)) return vk;
  // Relies on SDL's contiguous keycodes for a–z, 0–9 and F1–F12; for example, SDLK_c gives
  // kLetterA + 2.
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return vkx::kLetterA + (key.sym - SDLK_a);
  if (key.sym >= SDLK_0 && key.sym <= SDLK_9) return vkx::kDigit0 + (key.sym - SDLK_0);
  if (key.sym >= SDLK_F1 && key.sym <= SDLK_F12) return vk::kF1 + (key.sym - SDLK_F1);
  // Reached only when the keycode matched nothing above, as on a non-Latin layout. The letter then
  // comes from the key's physical position.
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
    return vkx::kLetterA + (key.scancode - SDL_SCANCODE_A);
  }
  return 0;
}

}  // namespace pendrelo::host::sdl
