// State owned by the stage: backgrounds, event pictures, the overlay picture, the screen
// filters and the tile pattern.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/surface.h"
#include "stage/stage_slot.h"

namespace pendrelo {

constexpr int kStagePictureCount = 10;

struct StageState {
  int background_code = 0;  // 20 + the background picture on screen; below 20 a plain colour
  int previous_background_code = 0;
  Surface background_picture;  // pool surfaces, all of them
  std::array<Surface, kStagePictureCount> stagePictures;
  int background_hair = 0, previous_background_hair = 0;

  Surface event_picture, button_sheet;
  int button_sheet_code = 0;
  int screen_state = 0;

  Surface overlay_picture;
  int overlayNumber = -1;
  Point overlayPos{0, 360};
  bool overlayHidden = true;
  bool overlayInUse = false;  // the overlay-in-use mark of the overlay commands
  int sceneWindow = 0;        // the scene's message window index (kept by save records)

  int filter_grey = 0, filter_screen = 0, filter_inverse = 0;
  Surface filter_picture;

  std::vector<uint8_t> tile_pattern;  // 32 x 32, one byte a pixel, top row first

  // Character slots, bottom first; entries from stage_count on are unused.
  std::array<StageSlot, kSlotCount> slots;
  std::array<SlotPicture, kSlotCount> slotPictures;
  int32_t stage_count = 0;
  int stage_tint = 0;   // 0 none, 1 and 2 the two tints of every slot picture
  bool moving = false;  // a motion runs (its frames own the screen)
  int scrollBase = 0;   // 600 while the lower half of a tall scrolled background is shown
};

}  // namespace pendrelo
