// Where the name entry's typing dialog lies in the 800 x 600 picture (tests click its buttons).
#pragma once
#include "graphics/surface.h"

namespace pendrelo::name_dialog {

constexpr Rect kPanelRect{120, 180, 680, 410};
constexpr Rect kFieldRect{136, 300, 664, 336};
constexpr Rect kDefaultButton{396, 356, 532, 390};
constexpr Rect kAcceptButton{548, 356, 660, 390};
enum Button : int { kDefault = 0, kAccept = 1 };

}  // namespace pendrelo::name_dialog
