// The interpreter's own commands: queries, random, read marks, the scene title and the system
// screens. Every handler receives its operands already read (operand kinds are in the opcode
// table).
#include "base/sjis.h"
#include "core/engine.h"
#include "core/pump.h"
#include "core/reporters.h"
#include "vm/bytecode.h"
#include "vm/opcode_table.h"
#include "vm/system_screen.h"
#include "vm/words.h"

namespace pendrelo {

namespace {

constexpr size_t kSceneTitleBytes = 60;  // including the terminator of the original buffer

}  // namespace

int32_t cmdConsumeOnly(Engine&, const Operands&) {
  return 1;
}

int32_t cmdInvalid(Engine& e, const Operands&) {
  fatalError(e, FatalCode::Malformed);
  return 0;
}

int32_t cmdQuery(Engine& e, const Operands&) {
  return e.st.vm.resume_to_mark ? 0 : 1;
}

int32_t cmdRandom(Engine& e, const Operands& ops) {
  if (e.st.shell.skipRequest || e.st.vm.fast_forward != 0) return 0;
  int32_t n = ops[0];
  if (n == 0) return 0;
  uint32_t range = n < 0 ? 65535u : static_cast<uint32_t>(n);
  return static_cast<int32_t>(random(e, range));
}

int32_t cmdSceneTitle(Engine& e, const Operands& ops) {
  VmState& vm = e.st.vm;
  if (e.st.shell.skipRequest || replayBitSet(e)) return 1;
  if (vm.currentScenario == kLoadScreenBlock || vm.currentScenario == kSaveScreenBlock) return 1;
  std::string_view title = stringAt(e, static_cast<uint16_t>(ops[0]));
  if (title.empty()) return 1;
  vm.sceneTitle = std::string(sjis::cut(title, kSceneTitleBytes - 1));
  vm.sceneDay = ops[1];
  return 1;
}

int32_t cmdOpenSaveScreen(Engine& e, const Operands&) {
  openSystemScreen(e, kSaveScreenBlock);
  return 1;
}

int32_t cmdClearReadMarks(Engine& e, const Operands&) {
  clearReadMarks(e);
  return 1;
}

}  // namespace pendrelo
