// pendrelo-tool opcodes: the command table, one line per entry.
#include <cstdio>

#include "commands.h"
#include "vm/opcode_table.h"

namespace pendrelo::tool {

int runOpcodes(const Args& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "usage: pendrelo-tool opcodes\n");
    return 2;
  }
  std::printf("opcode\tname\toperands\tstate\n");
  const auto& table = opcodeTable();
  for (size_t i = 0; i < table.size(); ++i) {
    const OpcodeInfo& op = table[i];
    // The row number is the position in the table, which is the opcode. An empty operand string
    // prints as "-", and an entry with no handler is shown as not yet supported.
    std::printf("%zu\t%s\t%s\t%s\n", i, op.name, *op.operands ? op.operands : "-",
                op.handler ? "supported" : "not yet");
  }
  return 0;
}

}  // namespace pendrelo::tool
