/*
 * Loads the player's configuration from the user hive into Config. configLoad walks the table in
 * order, and loadSetting handles each kind: the name as a string of at most kNameBuffer bytes, the
 * full-screen mode through the install-count rule, and numbers through settingValue or the
 * default. Afterwards "hint" goes into its mirror field, and bgv and textDisplay are forced off.
 */
#include "core/engine.h"
#include "persist/config_table.h"
#include "persist/persist.h"
#include "platform/registry.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

constexpr size_t kNameBuffer = 20;  // 19 bytes and the terminator

// A re-installation (a raised installer count) makes the installer's choice win once.
bool fullScreenSetting(Engine& e) {
  uint32_t installCount = 0, userCount = 0, mode = 0;
  const bool installed = regReadMachineDword(e, "instcnt", installCount);
  // The user's own fsmode counts only when there is no machine count or the user's count equals
  // it. For example, machine 3 with user 2 makes the machine's fsmode win.
  const bool userDecides =
      !installed || (regReadUserDword(e, "instcnt", userCount) && userCount == installCount);
  if (!(userDecides && regReadUserDword(e, "fsmode", mode)) &&
      !regReadMachineDword(e, "fsmode", mode)) {
    mode = 0;
  }
  const bool fullScreen = mode != 0;
  // Copying the count and the chosen mode into the user hive lets the user's value win on the next
  // start.
  if (installed) {
    regWriteUserDword(e, "instcnt", installCount);
    regWriteUserDword(e, "fsmode", fullScreen ? 1 : 0);
  }
  return fullScreen;
}

void loadSetting(Engine& e, const Setting& s) {
  Config& c = e.st.persist.config;
  if (s.kind == SettingKind::Name) {
    if (!regReadUserString(e, s.key, kNameBuffer, c.name)) c.name.clear();
  } else if (s.kind == SettingKind::FullScreen) {
    e.st.shell.fullScreen = fullScreenSetting(e);
  } else {
    uint32_t stored = 0;
    if (regReadUserDword(e, s.key, stored)) {
      c.*s.member = settingValue(s, stored);
    } else {
      // voice2 takes voice's value this way, which works because the table loads voice first.
      c.*s.member = s.fallbackFrom ? c.*s.fallbackFrom : s.fallback;
    }
  }
}

}  // namespace

void configLoad(Engine& e) {
  for (const Setting& s : configSettings()) loadSetting(e, s);
  Config& c = e.st.persist.config;
  writeField(e, kFlagsWord, kHintMask, c.hint);
  c.bgv = 0;
  c.textDisplay = 0;
}

}  // namespace pendrelo
