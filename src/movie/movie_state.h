// State owned by the movie subsystem.
#pragma once

namespace pendrelo {

struct MovieState {};

}  // namespace pendrelo
