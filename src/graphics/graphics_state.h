// State owned by the graphics subsystem.
#pragma once

namespace pendrelo {

struct GraphicsState {};

}  // namespace pendrelo
