// State owned by the sound subsystem.
#pragma once

namespace pendrelo {

struct SoundState {};

}  // namespace pendrelo
