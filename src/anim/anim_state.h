// State owned by the anim subsystem.
#pragma once

namespace pendrelo {

struct AnimState {};

}  // namespace pendrelo
