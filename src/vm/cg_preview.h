// Which prepared thumbnail stands for a background picture in a save slot.
#pragma once

namespace pendrelo {

constexpr int kCgPreviewFirst = 2000;
constexpr int kCgPreviewLast = 3003;
constexpr int kCgPreviewNone = -1;   // reduce the screen picture instead
constexpr int kCgPreviewBlack = -2;  // a black thumbnail

// -1 below 2000, -2 above 3003, else the thumbnail index (0 … 59) or -1.
int cgPreviewIndex(int pictureNumber);

}  // namespace pendrelo
