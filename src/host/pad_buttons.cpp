/*
 * Turns controller buttons into key or right-mouse messages through one table, kPad, whose rows
 * follow the PadButton declaration order. padMessage indexes the table by the button's value, and
 * padButtonFromName searches it by name.
 */
#include "host/pad_buttons.h"

#include <array>
#include <string_view>

namespace pendrelo::host {

namespace {

struct PadRow {
  std::string_view name;
  PadButton button;
  int32_t key;  // 0: the right mouse button
};

// The row order must match PadButton's order, because padMessage uses the enum value as the index;
// a reordered row would send another button's key.
constexpr std::array<PadRow, 12> kPad = {{
    {"A", PadButton::A, vk::kReturn},
    {"B", PadButton::B, 0},
    {"X", PadButton::X, vk::kSpace},
    {"Y", PadButton::Y, vk::kHome},
    {"Start", PadButton::Start, vk::kF10},
    {"Back", PadButton::Back, vk::kEscape},
    {"LB", PadButton::LB, vk::kPrior},
    {"RB", PadButton::RB, vk::kControl},
    {"Up", PadButton::Up, vk::kUp},
    {"Down", PadButton::Down, vk::kDown},
    {"Left", PadButton::Left, vk::kLeft},
    {"Right", PadButton::Right, vk::kRight},
}};

}  // namespace

// This is a linear, exact, case-sensitive match over the twelve names, and out is left untouched
// when no name matches.
bool padButtonFromName(const std::string& name, PadButton& out) {
  for (const PadRow& row : kPad) {
    if (row.name == name) {
      out = row.button;
      return true;
    }
  }
  return false;
}

Message padMessage(PadButton button, bool down, int32_t x, int32_t y) {
  const PadRow& row = kPad[static_cast<size_t>(button)];
  Message m;
  if (row.key == 0) {
    m.kind = down ? MsgKind::RButtonDown : MsgKind::RButtonUp;
    m.x = x;
    m.y = y;
    return m;
  }
  // F10 is a system key, as the keyboard's own F10 is.
  const bool system = row.key == vk::kF10;
  m.kind = down ? (system ? MsgKind::SysKeyDown : MsgKind::KeyDown)
                : (system ? MsgKind::SysKeyUp : MsgKind::KeyUp);
  m.code = row.key;
  return m;
}

}  // namespace pendrelo::host
