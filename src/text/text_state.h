// State owned by the text subsystem.
#pragma once

namespace pendrelo {

struct TextState {};

}  // namespace pendrelo
