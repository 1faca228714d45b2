#include "vm/dispatch.h"

#include <cstdio>

#include "core/engine.h"
#include "input/timed_waits.h"
#include "vm/bytecode.h"

namespace pendrelo {

namespace {

// A command whose subsystem is not built yet: its operands are consumed so the scenario goes
// on, and it says so once per opcode on stderr.
int32_t notSupportedYet(Engine& e, int opcode) {
  auto& logged = e.st.vm.unsupportedLogged;
  if (!logged.test(static_cast<size_t>(opcode))) {
    logged.set(static_cast<size_t>(opcode));
    std::fprintf(stderr, "opcode %d is not supported yet\n", opcode);
  }
  return 1;
}

}  // namespace

void readOperands(Engine& e, const char* kinds, Operands& out) {
  out.count = 0;
  for (const char* k = kinds; *k != '\0' && out.count < kMaxOperands; ++k) {
    int32_t v = 0;
    if (*k == 'E') {
      v = readExpression(e);
    } else {
      v = readWord(e);  // 'S' and 'W' are both raw 16-bit words
    }
    out.v[static_cast<size_t>(out.count++)] = v;
  }
}

int32_t dispatchCommand(Engine& e) {
  int opcode = readByte(e);
  // While the window is minimised or the session locked, the timed wait of the waits module
  // holds the command back here until both are over.
  if (e.st.shell.minimised || e.st.shell.session_locked != 0) waitTenths(e, 0, false);
  const OpcodeInfo& info = opcodeTable()[static_cast<size_t>(opcode)];
  Operands ops;
  readOperands(e, info.operands, ops);
  if (e.st.shell.runState == kEnding) return 0;  // the operands were malformed
  if (info.handler == nullptr) return notSupportedYet(e, opcode);
  return info.handler(e, ops);
}

}  // namespace pendrelo
