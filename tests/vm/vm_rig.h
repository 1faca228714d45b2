// A headless engine with one scenario block installed in memory, for the VM's unit tests.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/engine_fixture.h"
#include "vm/interpreter.h"

namespace pendrelo::testing {

struct VmRig {
  TestEngine t;
  Engine& e() { return t.e(); }
  VmState& vm() { return t.e().st.vm; }

  // Installs decoded block bytes as the current block, as entering it would.
  void install(const std::vector<uint8_t>& block, int number = 5);
  // Assembles scenario source (the test fails on an error) and installs it.
  void load(std::string_view source, int number = 5);
  // Installs a block of this bytecode (no labels except label 0 at 0, no strings).
  void loadCode(const std::vector<uint8_t>& code, int number = 5);
  void run() { runInterpreter(e(), 0); }

  uint16_t word(int k) { return vm().scenarioWords[static_cast<size_t>(k)]; }
  // The code of the first fatal error reported, or -1.
  int fatalCode();
};

// Expression bytes: an immediate, a field, an operator, the end.
std::vector<uint8_t> imm(uint16_t v);
std::vector<uint8_t> field(uint8_t k, uint16_t mask);
std::vector<uint8_t> op(uint8_t code);
std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts);

}  // namespace pendrelo::testing
