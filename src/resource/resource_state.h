// State owned by the resource subsystem.
#pragma once

namespace pendrelo {

struct ResourceState {};

}  // namespace pendrelo
