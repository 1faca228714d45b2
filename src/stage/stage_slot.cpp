/*
 * Turns position codes into stage coordinates, speed and blur-in indexes into milliseconds, and
 * elapsed time into progress in thousandths along one of four curves.
 */
#include "stage/stage_slot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pendrelo {

namespace {

// Indexed by speed clamped to 0 to 9, so a speed of 12 gives 2000 ms.
constexpr std::array<int, 10> kMotionMs = {10, 20, 30, 50, 100, 250, 500, 1000, 1500, 2000};
constexpr std::array<int, 6> kBlurInMs = {700, 1000, 1500, 2000, 3000, 4000};

// Codes run in three groups of seven (bottom edge, below, above) and three of nine (centres
// 100 pixels apart); anything else is centred.
int32_t codeX(int code, int32_t w) {
  // Code 23 with width 200 gives 100*2 - 100 = 100, so the picture is centred on x 200.
  if (code >= 21 && code <= 47) return 100 * ((code - 21) % 9) - w / 2;
  if (code < 0 || code > 20) return (kStageWidth - w) / 2;
  switch (code % 7) {
    case 0:
      return kStageWidth / 4 - w / 2;
    case 2:
      return 3 * kStageWidth / 4 - w / 2;
    case 3:
      return 0;
    case 4:
      return kStageWidth - w;
    case 5:
      return -w;
    case 6:
      return kStageWidth;
    default:
      return (kStageWidth - w) / 2;
  }
}

int32_t codeY(int code, int32_t h) {
  // Codes above 47 fall through to -h, above the stage, while codeX centres them.
  if (code < 0 || (code >= 0 && code <= 6) || (code >= 21 && code <= 29)) return kStageHeight - h;
  if ((code >= 7 && code <= 13) || (code >= 30 && code <= 38)) return kStageHeight;
  return -h;
}

// cos of whole degrees, truncated toward zero after scaling.
int scaledCos(int64_t degrees, int scale) {
  double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
  return static_cast<int>(std::trunc(std::cos(radians) * scale));
}

}  // namespace

Point positionForCode(int code, int32_t w, int32_t h) {
  return Point{codeX(code, w), codeY(code, h)};
}

int motionDurationMs(int speed) {
  return kMotionMs[static_cast<size_t>(std::clamp(speed, 0, 9))];
}

int blurInDurationMs(int index) {
  // An index of 0 or below clamps to 1, which gives 700 ms.
  return kBlurInMs[static_cast<size_t>(std::clamp(index, 1, 6) - 1)];
}

int motionProgress(int curve, int64_t elapsed, int64_t duration) {
  // A zero duration finishes the motion at once.
  if (duration <= 0) return 1000;
  switch (curve) {
    case 1:
      // Degrees are truncated to whole numbers; at half time curve 1 gives 1000 - 707 = 293, curve
      // 2 gives 500 and curve 3 gives 707.
      return 1000 - scaledCos(elapsed * 90 / duration, 1000);
    case 2:
      return 500 - scaledCos(elapsed * 180 / duration, 500);
    case 3:
      return scaledCos(90 - elapsed * 90 / duration, 1000);
    default:
      return static_cast<int>(elapsed * 1000 / duration);
  }
}

}  // namespace pendrelo
