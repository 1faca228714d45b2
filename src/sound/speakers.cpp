// The story's voiced speakers: found in name lines and background-voice texts, their voice
// switches in "voicechr", and the background voice that falls silent while its speaker talks.
#include "base/sjis.h"
#include "core/engine.h"
#include "sound/sound.h"

namespace pendrelo {
namespace {

constexpr int kFirstBackgroundVoiceSlot = 4;
constexpr int kLastBackgroundVoiceSlot = 6;
constexpr int32_t kGivenWay = 1;

// The names exactly as the scenario's name lines write them, in speaker-bit order. They belong
// with a title's scenario data: ミオ is the demo's voiced speaker; the other four stand in until
// the voiced characters of a title are known.
constexpr std::array<const char*, 5> kSpeakerNamesUtf8 = {"ミオ", "灯台守", "祖母", "船長",
                                                          "郵便屋"};

std::string_view nameInBrackets(std::string_view line, size_t& close) {
  static const std::string open = sjis::fromUtf8("【");
  static const std::string shut = sjis::fromUtf8("】");
  close = std::string_view::npos;
  if (line.substr(0, open.size()) != open) return {};
  size_t at = sjis::find(line.substr(open.size()), shut);
  if (at == std::string_view::npos) return {};
  close = open.size() + at + shut.size();
  return line.substr(open.size(), at);
}

void giveWay(Engine& e, int32_t speakers) {
  for (int slot = kFirstBackgroundVoiceSlot; slot <= kLastBackgroundVoiceSlot; ++slot) {
    ChannelRecord& r = e.st.sound.channelTable[static_cast<size_t>(slot)];
    if ((r.character & speakers) == 0) continue;
    channelStop(e, slot, 0);
    r.mode = kGivenWay;
    return;
  }
}

}  // namespace

const std::array<std::string_view, 5>& speakerNames() {
  static const std::array<std::string, 5> sjisNames = [] {
    std::array<std::string, 5> n;
    for (size_t k = 0; k < n.size(); ++k) n[k] = sjis::fromUtf8(kSpeakerNamesUtf8[k]);
    return n;
  }();
  static const std::array<std::string_view, 5> views = {sjisNames[0], sjisNames[1], sjisNames[2],
                                                        sjisNames[3], sjisNames[4]};
  return views;
}

int32_t findSpeakers(std::string_view text) {
  int32_t set = 0;
  const auto& names = speakerNames();
  for (size_t k = 0; k < names.size(); ++k)
    if (sjis::find(text, names[k]) != std::string_view::npos) set |= int32_t{1} << k;
  return set;
}

bool speakerVoiceEnabled(Engine& e, int32_t speakers) {
  int32_t v = static_cast<uint32_t>(speakers) > static_cast<uint32_t>(kOtherSpeaker) ? kOtherSpeaker
                                                                                     : speakers;
  return (v & e.st.persist.config.voicechr) != 0;
}

int32_t speakerLine(Engine& e, std::string_view line) {
  size_t close = 0;
  std::string_view name = nameInBrackets(line, close);
  if (close == std::string_view::npos) return 0;
  int32_t set = close < line.size() ? findSpeakers(line.substr(close)) : 0;
  if (set == 0) {
    set = kOtherSpeaker;
    if (name.empty()) return set;
    const auto& names = speakerNames();
    for (size_t k = 0; k < names.size(); ++k) {
      if (names[k].substr(0, name.size()) == name) {
        set = int32_t{1} << k;
        break;
      }
    }
  }
  giveWay(e, set);
  return set;
}

}  // namespace pendrelo
