// State owned by the persist subsystem.
#pragma once

namespace pendrelo {

struct PersistState {};

}  // namespace pendrelo
