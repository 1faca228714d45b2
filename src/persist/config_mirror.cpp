// The configuration as the scenario sees it: bit fields of the system words 238 … 247, through
// which the scenario's configuration screen reads and changes the settings.
#include <array>

#include "core/engine.h"
#include "persist/config_table.h"
#include "persist/persist.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

using C = Config;

struct MirrorField {
  int word;
  uint16_t mask;
  int32_t Config::*member;  // null: the full-screen mode
};

constexpr std::array kMirror = {
    MirrorField{kFlagsWord, kHairMask, &C::hair},
    MirrorField{kFlagsWord, kHintMask, &C::hint},
    MirrorField{kFlagsWord, kLogoMask, &C::logo},
    MirrorField{245, 0x000F, &C::mouse},
    MirrorField{245, 0x00F0, &C::speed},
    MirrorField{245, 0x0F00, &C::autolong},
    MirrorField{245, 0x1000, &C::bgm},
    MirrorField{245, 0x2000, &C::se},
    MirrorField{245, 0x4000, &C::voice2},
    MirrorField{245, 0x8000, &C::voice},
    MirrorField{244, 0x007F, &C::mastervol},
    MirrorField{244, 0x3F80, &C::bgmvol},
    MirrorField{244, 0x4000, &C::mouseauto},
    MirrorField{244, 0x8000, &C::helpsw},
    MirrorField{243, 0x007F, &C::voivol},
    MirrorField{243, 0x3F80, &C::sevol},
    MirrorField{243, 0x4000, nullptr},
    MirrorField{243, 0x8000, &C::bcgeffect},
    MirrorField{242, 0x0007, &C::messwa},
    MirrorField{242, 0xFF80, &C::voicechr},
    MirrorField{241, 0x0001, &C::textDisplay},
    MirrorField{241, 0x0002, &C::mcolkidoku},
    MirrorField{241, 0x0004, &C::m_skip},
    MirrorField{241, 0x0008, &C::wwait},
    MirrorField{238, 0x007F, &C::bgvvol},
    MirrorField{238, 0x4000, &C::bgv},
};

// A field can hold more than its setting allows (speed has 4 bits for 0 … 9): such a value
// takes the default, as a stored one does, so later lookups by it stay in range.
int32_t readBack(int32_t Config::*member, uint32_t field) {
  const Setting* s = settingOf(member);
  return s ? settingValue(*s, field) : static_cast<int32_t>(field);
}

}  // namespace

void configMirrorWrite(Engine& e) {
  const Config& c = e.st.persist.config;
  for (const MirrorField& f : kMirror) {
    const int32_t value = f.member ? c.*f.member : (e.st.shell.fullScreen ? 1 : 0);
    writeField(e, f.word, f.mask, value);
  }
}

bool configMirrorRead(Engine& e) {
  Config& c = e.st.persist.config;
  bool fullScreen = e.st.shell.fullScreen;
  for (const MirrorField& f : kMirror) {
    const uint32_t field = readField(e, f.word, f.mask);
    if (f.member) {
      c.*f.member = readBack(f.member, field);
    } else {
      fullScreen = field != 0;
    }
  }
  return fullScreen;
}

}  // namespace pendrelo
