// The control bytes of the bytecode: each step of the interpreter starts with one of them.
#pragma once
#include <cstdint>

namespace pendrelo {

enum ControlByte : uint8_t {
  kCtlCommand = 0x00,        // opcode, operands
  kCtlAssign = 0x04,         // word, mask, expression
  kCtlAssignCommand = 0x05,  // word, mask, opcode, operands
  kCtlJump = 0x08,           // target offset
  kCtlSwitch = 0x09,         // word, mask, default, count, count × (value, target)
  kCtlEnterBlock = 0x0A,     // expression block
  kCtlCall = 0x0B,           // expression label, expression return label
  kCtlGoto = 0x0C,           // label (u16)
  kCtlReturn = 0x0D,
  kCtlCallBlock = 0x10,  // expression block, expression label, expression return label
  kCtlEndPlay = 0x11,
  kCtlJumpUnless = 0x12,  // expression, target offset
};

constexpr uint8_t kSwitchAnyValue = 0xFF;

}  // namespace pendrelo
