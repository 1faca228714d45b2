// The platform services' scenario commands: the player-name entry and opening an address.
#include "core/engine.h"
#include "platform/name_entry.h"
#include "platform/safe_open.h"
#include "vm/bytecode.h"
#include "vm/opcode_table.h"

namespace pendrelo {

int32_t cmdNameEntry(Engine& e, const Operands& ops) {
  if (e.st.vm.resume_to_mark) return 0;
  return nameEntry(e, ops[0]);
}

// Only web addresses and files inside the installation folder are opened; the text never
// reaches a shell.
int32_t cmdOpenAddress(Engine& e, const Operands& ops) {
  return openForPlayer(e, stringAt(e, static_cast<uint16_t>(ops[0]))) ? 1 : 0;
}

}  // namespace pendrelo
