/*
 * Holds the configuration table and the lookups over it. kSettings lists each setting in load
 * order with its kind, maximum, default and Config field. kSaveOrder lists the keys a save writes,
 * and kOtherFields adds numeric keys that have a Config field but no load rule. configMember
 * resolves a key to its field, ignoring case. settingOf goes the other way for table settings
 * only, and settingValue applies a kind's rule to a stored number.
 */
#include "persist/config_table.h"

#include <array>

#include "base/sjis.h"
#include "platform/settings_hive.h"

namespace pendrelo {
namespace {

using K = SettingKind;
using C = Config;

// Order matters here, because voice must stay before voice2, whose default is voice's
// already-loaded value.
constexpr std::array kSettings = {
    Setting{"bgm", K::Switch, 1, 1, &C::bgm, nullptr},
    Setting{"se", K::Switch, 1, 1, &C::se, nullptr},
    Setting{"voice", K::Switch, 1, 1, &C::voice, nullptr},
    Setting{"voice2", K::Switch, 1, 1, &C::voice2, &C::voice},
    Setting{"voicechr", K::Mask16, 0xFFFF, 0xFFFF, &C::voicechr, nullptr},
    Setting{"wwait", K::Switch, 1, 1, &C::wwait, nullptr},
    Setting{"mastervol", K::Range, 100, 100, &C::mastervol, nullptr},
    Setting{"bgmvol", K::Range, 100, 50, &C::bgmvol, nullptr},
    Setting{"voivol", K::Range, 100, 100, &C::voivol, nullptr},
    Setting{"sevol", K::Range, 100, 100, &C::sevol, nullptr},
    Setting{"bgvvol", K::Range, 100, 40, &C::bgvvol, nullptr},
    Setting{"mouse", K::Range, 9, 3, &C::mouse, nullptr},
    Setting{"mouseauto", K::Switch, 1, 1, &C::mouseauto, nullptr},
    Setting{"hair", K::Switch, 1, 1, &C::hair, nullptr},
    Setting{"hint", K::Range, 2, 0, &C::hint, nullptr},
    Setting{"mcolkidoku", K::Switch, 1, 1, &C::mcolkidoku, nullptr},
    Setting{"speed", K::Range, 9, 2, &C::speed, nullptr},
    Setting{"messwa", K::Range, 4, 3, &C::messwa, nullptr},
    Setting{"m_skip", K::Switch, 1, 1, &C::m_skip, nullptr},
    Setting{"autolong", K::Range, 9, 4, &C::autolong, nullptr},
    Setting{"logo", K::Switch, 1, 1, &C::logo, nullptr},
    Setting{"nfcolor", K::Switch, 1, 0, &C::nfcolor, nullptr},
    Setting{"name", K::Name, 0, 0, nullptr, nullptr},
    Setting{"fsmode", K::FullScreen, 1, 0, nullptr, nullptr},
    Setting{"chranti", K::Switch, 1, 1, &C::chranti, nullptr},
    Setting{"bcgeffect", K::Switch, 1, 1, &C::bcgeffect, nullptr},
};

// Holds the 26 table keys interleaved with the 8 keys of kOtherFields, 34 in all.
constexpr std::array<const char*, 34> kSaveOrder = {
    "winxm",     "winym",   "bakwinxm",   "bakwinym", "winx",    "winy",      "helpsw",
    "bgm",       "bgv",     "se",         "voice",    "voice2",  "voicechr",  "wwait",
    "mastervol", "bgmvol",  "voivol",     "sevol",    "bgvvol",  "mouse",     "mouseauto",
    "hair",      "hint",    "mcolkidoku", "speed",    "messwa",  "m_skip",    "autolong",
    "logo",      "nfcolor", "name",       "fsmode",   "chranti", "bcgeffect",
};

struct Field {
  const char* key;
  int32_t Config::*member;
};

// Numeric keys that configLoad does not read through the table.
constexpr std::array kOtherFields = {
    Field{"winxm", &C::winxm},       Field{"winym", &C::winym}, Field{"bakwinxm", &C::bakwinxm},
    Field{"bakwinym", &C::bakwinym}, Field{"winx", &C::winx},   Field{"winy", &C::winy},
    Field{"helpsw", &C::helpsw},     Field{"bgv", &C::bgv},
};

}  // namespace

std::span<const Setting> configSettings() {
  return kSettings;
}

std::span<const char* const> configSaveOrder() {
  return kSaveOrder;
}

int32_t Config::*configMember(std::string_view key) {
  for (const Setting& s : kSettings) {
    // Name and FullScreen have no member and are skipped, so "name" and "fsmode" give null. The
    // table is searched before kOtherFields.
    if (s.member && sjis::equalsNoCase(s.key, key)) return s.member;
  }
  for (const Field& f : kOtherFields) {
    if (sjis::equalsNoCase(f.key, key)) return f.member;
  }
  return nullptr;
}

const Setting* settingOf(int32_t Config::*member) {
  for (const Setting& s : kSettings) {
    // The member check keeps a null argument from matching the Name or FullScreen entries.
    if (s.member && s.member == member) return &s;
  }
  return nullptr;
}

int32_t settingValue(const Setting& s, uint32_t stored) {
  switch (s.kind) {
    case SettingKind::Switch:
      return stored != 0 ? 1 : 0;
    case SettingKind::Range:
      // The comparison is unsigned, so a stored 0xFFFFFFFF is above every max and takes the
      // default. For example, speed stored as 12 with max 9 becomes 2.
      return stored > s.max ? s.fallback : static_cast<int32_t>(stored);
    case SettingKind::Mask16:
      return static_cast<int32_t>(stored & 0xFFFF);
    default:
      // Name and FullScreen have no numeric rule and just get their fallback.
      return s.fallback;
  }
}

}  // namespace pendrelo
