/*
 * Builds VM tests on one TestEngine. load assembles source and loadCode wraps raw bytecode in a
 * block whose only label is 0 at offset 0; both end in install. fatalCode searches the shell's
 * reports, and imm, field, op and cat put expression bytes together.
 */
#include "vm_rig.h"

#include <gtest/gtest.h>

#include "base/le.h"
#include "support/scenario_files.h"
#include "vm/assembler.h"
#include "vm/block.h"
#include "vm/interpreter.h"

namespace pendrelo::testing {

void VmRig::install(const std::vector<uint8_t>& block, int number) {
  // A failed install records a fatal test failure and returns from this helper only; the calling
  // test keeps running.
  ASSERT_TRUE(installBlock(e(), block, number));
}

void VmRig::load(std::string_view source, int number) {
  AssembledBlock block;
  std::string error;
  ASSERT_TRUE(assembleBlock(source, block, error)) << error;
  install(block.bytes, number);
}

void VmRig::loadCode(const std::vector<uint8_t>& code, int number) {
  install(scenarioBlock({{0, 0}}, code), number);
}

int VmRig::fatalCode() {
  // Reports are scanned in order, and only the first one of kind "fatal" counts.
  for (const Report& r : e().st.shell.reports) {
    if (r.kind == "fatal") return r.code;
  }
  return -1;
}

std::vector<uint8_t> imm(uint16_t v) {
  // Same four-byte layout as field, with 0xFF in the field byte and the value in little-endian
  // order: imm(0x1234) gives 00 FF 34 12.
  return {0x00, 0xFF, static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}
std::vector<uint8_t> field(uint8_t k, uint16_t mask) {
  return {0x00, k, static_cast<uint8_t>(mask), static_cast<uint8_t>(mask >> 8)};
}
std::vector<uint8_t> op(uint8_t code) {
  // Operators are two bytes, tag 0x01 and then the code.
  return {0x01, code};
}
std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts) {
  // The parts are appended in the order given, with no separator or end byte added.
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace pendrelo::testing
