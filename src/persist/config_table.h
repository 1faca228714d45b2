// Every configuration setting with its kind, range and default, in the order configLoad reads
// them, and the order in which a save writes them.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "persist/persist_state.h"

namespace pendrelo {

enum class SettingKind {
  Switch,      // missing: the default; stored: value != 0
  Range,       // missing, or above `max` taken as unsigned: the default
  Mask16,      // missing: the default; stored: the low 16 bits
  Name,        // the player name (a string value)
  FullScreen,  // the "instcnt" / "fsmode" rule
};

struct Setting {
  const char* key;
  SettingKind kind;
  uint32_t max;
  int32_t fallback;               // the default when missing
  int32_t Config::*member;        // where the value lives (none for Name, FullScreen)
  int32_t Config::*fallbackFrom;  // when set, the default is this setting's value
};

std::span<const Setting> configSettings();

// The keys in the order systemDataSave writes them.
std::span<const char* const> configSaveOrder();

// The Config field of a numeric key (placement keys included); null for others.
int32_t Config::*configMember(std::string_view key);

// The setting that configLoad reads for a field, or null.
const Setting* settingOf(int32_t Config::*member);

// The value a setting takes for a stored number (kind Switch, Range or Mask16).
int32_t settingValue(const Setting& s, uint32_t stored);

}  // namespace pendrelo
