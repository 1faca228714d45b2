/*
 * Builds a volume slider's Shift-JIS label (channel name, the volume word, then the amount) and
 * the rectangle just above the slider.
 */
#include "input/volume_label.h"

#include <array>

#include "base/sjis.h"

namespace pendrelo {
namespace {

constexpr int kLabelHeight = 26, kLabelGap = 2;
// The longest label ("効果音音量：最大") takes 16 half-width cells; the band leaves room.
constexpr int kLabelWidth = 24 * 12;

std::string fullWidthDigits(int value) {
  // The digits spell only the magnitude; a negative value gets a full-width minus in front.
  std::string digits = std::to_string(value < 0 ? -value : value), out;
  if (value < 0) out += sjis::fromUtf8("－");
  for (char d : digits) {
    out += static_cast<char>(0x82);  // '０' … '９' are 0x824F … 0x8258
    out += static_cast<char>(0x4F + (d - '0'));
  }
  return out;
}

}  // namespace

std::string volumeLabelText(int channel, int value) {
  static constexpr std::array<const char*, 4> kNames = {"総", "ＢＧＭ", "効果音", "音声"};
  std::string name = channel >= 0 && channel < static_cast<int>(kNames.size())
                         ? sjis::fromUtf8(kNames[static_cast<size_t>(channel)])
                         : std::string();
  // 0 and 100 become words; every other value is written in full-width digits.
  std::string amount = value == 0     ? sjis::fromUtf8("最小")
                       : value == 100 ? sjis::fromUtf8("最大")
                                      : fullWidthDigits(value);
  return name + sjis::fromUtf8("音量：") + amount;
}

Rect volumeLabelRect(int sliderX, int sliderY) {
  // For sliderY 100, the rect spans y 72 to 98 and x sliderX to sliderX + 288.
  int bottom = sliderY - kLabelGap;
  return Rect{sliderX, bottom - kLabelHeight, sliderX + kLabelWidth, bottom};
}

}  // namespace pendrelo
