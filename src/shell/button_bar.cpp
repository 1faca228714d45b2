// The enable table of the message windows' system buttons (the "button bar"): one byte per
// button id, set group by group as the play state allows.
#include "core/engine.h"
#include "core/menus.h"
#include "core/window_modes.h"
#include "input/skip.h"
#include "screens/system_buttons.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

// Each group has one button in either window class.
constexpr int kSkipIds[2] = {0, 10}, kAutoIds[2] = {1, 11}, kLogIds[2] = {2, 12},
              kVoiceIds[2] = {3, 13}, kHideIds[2] = {7, 14};

void setGroup(MenuState& m, const int (&ids)[2], bool enabled) {
  for (int id : ids) m.buttonBar[static_cast<size_t>(id)] = enabled ? 1 : 0;
}

}  // namespace

void updateButtonBar(Engine& e, int hide, int skip, int autoMode, int log, int voice) {
  const InputState& in = e.st.input;
  const VmState& vm = e.st.vm;
  MenuState& m = e.st.shell.menu;
  const bool logOpen = logViewOpen(e);
  if (in.skip_mode) {
    log = 0;
  } else if (!in.auto_mode && logOpen) {
    skip = 0;
    autoMode = 0;
  }
  const auto before = m.buttonBar;
  if (hide != -1) setGroup(m, kHideIds, hide != 0);
  if (skip != -1) {
    bool readOrChoosing = in.selectionMode != kSelectNone || isTextRead(e);
    setGroup(m, kSkipIds, (skip != 0 && readOrChoosing) || (vm.extrasMode != 0 && !logOpen));
  }
  if (autoMode != -1) setGroup(m, kAutoIds, autoMode != 0);
  // The live rules of the system buttons hold the window, log-page, voice-setting and skip
  // conditions of these two groups.
  if (log != -1) setGroup(m, kLogIds, log != 0 && systemButtonEnabled(e, kLogIds[0]));
  if (voice != -1) setGroup(m, kVoiceIds, voice != 0 && systemButtonEnabled(e, kVoiceIds[0]));
  if (m.buttonBar != before && in.hooks.systemButtonsRedraw) in.hooks.systemButtonsRedraw(e);
  setCursor(e);
}

}  // namespace pendrelo
