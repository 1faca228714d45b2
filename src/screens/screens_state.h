// State owned by the screens subsystem.
#pragma once

namespace pendrelo {

struct ScreensState {};

}  // namespace pendrelo
