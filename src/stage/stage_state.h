// State owned by the stage: character slots, backgrounds, event pictures and filters.
#pragma once

namespace pendrelo {

struct StageState {
  int background_code = 0;  // 20 + the background picture on screen; below 20 a plain colour
};

}  // namespace pendrelo
