// A scenario block of any content: entering it, then looking up labels and walking the code
// with atLabel from every kind of hint.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/le.h"
#include "fuzz_support.h"
#include "vm/block.h"

using namespace pendrelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // An archive of one stored entry holding the block.
  std::vector<uint8_t> archive(4 + 4 + 6 + size);
  storeLe32(archive.data(), 1);
  storeLe32(archive.data() + 4, static_cast<uint32_t>(6 + size));
  storeLe16(archive.data() + 8, 0);
  storeLe32(archive.data() + 10, static_cast<uint32_t>(size));
  std::copy(data, data + size, archive.begin() + 14);
  fuzz::writeScratchFile(fuzz::scratchFolder() + "/sall.snl", archive.data(), archive.size());

  fuzz::EngineInput input;
  Engine& e = input.engine();
  if (!enterBlock(e, 0, 0)) return 0;
  VmState& vm = e.st.vm;
  if (vm.stringAreaOffset > vm.blockLength ||
      vm.labelTableOffset + vm.labelWordCount * 2 > vm.blockLength) {
    std::abort();
  }
  for (int id : {0, 1, static_cast<int>(data[0]), 0xFFFF}) {
    uint16_t at = findLabel(e, id);
    (void)at;
  }
  // Every pc up to a bound, then each label's own offset, forwards and backwards.
  std::vector<uint16_t> pcs;
  size_t codeSize = vm.stringAreaOffset - vm.codeOffset;
  for (size_t pc = 0; pc <= codeSize + 1 && pc < 300; ++pc)
    pcs.push_back(static_cast<uint16_t>(pc));
  for (size_t w = 1; w < vm.labelWordCount && w < 128; w += 2) {
    pcs.push_back(loadLe16(vm.blockBuffer.data() + vm.labelTableOffset + 2 * w));
  }
  size_t hintLimit = vm.labelWordCount < 1 ? 1 : vm.labelWordCount;
  for (int hint : {1, static_cast<int>(data[1]) * 2 + 1, 999999}) {
    vm.labelHint = hint;
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t k = 0; k < pcs.size(); ++k) {
        vm.pc = pcs[pass ? pcs.size() - 1 - k : k];
        atLabel(e);
        if (vm.labelHint < 1 || static_cast<size_t>(vm.labelHint) > hintLimit) std::abort();
      }
    }
  }
  return 0;
}
