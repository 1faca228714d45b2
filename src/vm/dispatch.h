// Running one command of the command table from the bytecode.
#pragma once
#include <cstdint>

#include "vm/opcode_table.h"

namespace pendrelo {

struct Engine;

// Reads the opcode byte at pc, its operands, and runs its handler; returns the handler's value.
int32_t dispatchCommand(Engine& e);
// Reads operands of the given kinds ("EESW…") in order.
void readOperands(Engine& e, const char* kinds, Operands& out);

}  // namespace pendrelo
