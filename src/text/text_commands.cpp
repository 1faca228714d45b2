// The scenario's message commands: appending lines, showing them without waits, recording
// silently, and selecting, hiding and clearing windows.
#include "core/engine.h"
#include "core/pump.h"
#include "graphics/compose.h"
#include "text/layout.h"
#include "text/log_store.h"
#include "text/message_window.h"
#include "vm/bytecode.h"
#include "vm/opcode_table.h"
#include "vm/words.h"

namespace pendrelo {

namespace {

// The operand is taken as a 16-bit offset into the string area. The text is copied at append time
// with that offset and the flag: 0 for text, 1 for a line, 2 for the voiced kind.
int32_t append(Engine& e, int32_t offset, uint8_t flag) {
  uint16_t at = static_cast<uint16_t>(offset);
  appendPendingLine(e, stringAt(e, at), at, flag);
  return 1;
}

// Opcodes 3 and 5: the message stays up without click waits and is read at once.
int32_t showWithoutWaits(Engine& e, bool instant) {
  e.st.input.fastForwardResume = false;
  e.st.input.pageMark = false;
  // Under fast forward, pending lines are dropped without being shown or logged.
  if (e.st.vm.fast_forward != 0) {
    e.st.text.pendingLines.clear();
    return 1;
  }
  // The previous page is committed and cleared first, so the message starts on an empty page, and
  // it is marked read at once.
  commitPage(e);
  clearPage(e, false);
  showMessage(e, 0, ShowMode::Scenario, ShowOptions{false, instant});
  markTextRead(e, true);
  e.st.vm.lastVoice = -1;
  return 1;
}

void hideCurrentWindow(Engine& e, bool clearText) {
  TextState& t = e.st.text;
  hideWindow(e, t.current_window);
  presentScreen(e);
  // The pump step lets the screen without the window be shown before its text layer is cleared.
  pumpStep(e);
  if (clearText) clearWindowText(e, t.current_window);
}

bool guardK(Engine& e) {
  // A skip request suppresses hiding and window changes.
  return e.st.shell.skipRequest;
}
bool guardF(Engine& e) {
  return e.st.vm.fast_forward != 0;
}

}  // namespace

int32_t cmdAppendText(Engine& e, const Operands& ops) {
  return append(e, ops[0], 0);
}

int32_t cmdAppendLine(Engine& e, const Operands& ops) {
  return append(e, ops[0], 1);
}

int32_t cmdAppendChosen(Engine& e, const Operands& ops) {
  // Operand 0 chooses the flag: 0 appends as a line (flag 1), anything else as text (flag 0); the
  // text offset is operand 1.
  return append(e, ops[1], ops[0] == 0 ? 1 : 0);
}

int32_t cmdAppendKind2(Engine& e, const Operands& ops) {
  // The pending voice is cancelled before the text is appended with flag 2.
  e.st.vm.voicePending = false;
  return append(e, ops[0], 2);
}

int32_t cmdShowNoWait(Engine& e, const Operands&) {
  return showWithoutWaits(e, false);
}

int32_t cmdShowInstant(Engine& e, const Operands&) {
  return showWithoutWaits(e, true);
}

int32_t cmdRecordSilently(Engine& e, const Operands&) {
  recordMessageSilently(e);
  return 1;
}

int32_t cmdHideWindow(Engine& e, const Operands& ops) {
  // Under a skip request or fast forward, the window stays up and keeps its text.
  if (guardK(e) || guardF(e)) return 1;
  hideCurrentWindow(e, ops[0] != 0);
  return 1;
}

int32_t cmdChangeWindow(Engine& e, const Operands& ops) {
  if (guardK(e)) return 1;
  hideCurrentWindow(e, true);
  selectWindow(e, ops[0], false);
  // The scene remembers the clamped window number selectWindow set, not the raw operand.
  e.st.stage.sceneWindow = e.st.text.current_window;
  return 1;
}

int32_t cmdSelectWindow(Engine& e, const Operands& ops) {
  selectWindow(e, ops[0], false);
  return 1;
}

int32_t cmdClearPage(Engine& e, const Operands&) {
  if (guardF(e)) return 1;
  commitPage(e);
  // Under a skip request the page is committed to the log but stays on screen.
  if (!e.st.shell.skipRequest) clearPage(e, true);
  return 1;
}

}  // namespace pendrelo
