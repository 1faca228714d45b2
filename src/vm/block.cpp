#include "vm/block.h"

#include "base/le.h"
#include "core/engine.h"
#include "core/reporters.h"
#include "resource/allocator.h"
#include "resource/file.h"
#include "resource/file_layer.h"
#include "resource/loaders.h"

namespace pendrelo {

namespace {

void forgetBlock(VmState& vm) {
  vm.blockLength = vm.labelTableOffset = vm.labelWordCount = vm.codeOffset = 0;
  vm.stringAreaOffset = 0;
}

// Points the label table, the bytecode and the string area into the freshly loaded block.
bool takeBlockLayout(VmState& vm, uint32_t length) {
  const uint8_t* block = vm.blockBuffer.data();
  if (length < kBlockHeaderSize) return false;
  size_t labelBytes = loadLe16(block + 4), codeBytes = loadLe16(block + 6);
  if (kBlockHeaderSize + labelBytes + codeBytes > length) return false;
  vm.blockLength = length;
  vm.labelTableOffset = kBlockHeaderSize;
  vm.labelWordCount = labelBytes / 4 * 2;  // a stray half pair is not a label
  vm.codeOffset = kBlockHeaderSize + labelBytes;
  vm.stringAreaOffset = vm.codeOffset + codeBytes;
  return true;
}

bool loadBlock(Engine& e, int block) {
  VmState& vm = e.st.vm;
  forgetBlock(vm);
  std::string path = gameFilePath(e.st.platform.installFolder, kScenarioArchiveName);
  setCurrentFileName(e, path);
  if (!growBuffer(e, vm.blockBuffer, kBlockBufferInitialSize)) return false;
  uint32_t length = 0;
  switch (loadDataEntryStatus(e, path, block, vm.blockBuffer, length)) {
    case LoadStatus::Ok:
      break;
    case LoadStatus::OpenFailed:
      // Without the scenario nothing can run; say so rather than end in silence.
      fatalError(e, FatalCode::FileOpen, e.st.resource.currentFileName);
      return false;
    case LoadStatus::Missing:
      // A block the scenario names but the archive lacks would end the game in silence; the
      // position line of the report names the block.
      fatalError(e, FatalCode::FileRead);
      return false;
    case LoadStatus::Failed:
      return false;
  }
  if (!takeBlockLayout(vm, length)) {
    fatalError(e, FatalCode::FileRead);
    return false;
  }
  return true;
}

uint16_t labelWord(const VmState& vm, size_t index) {
  return loadLe16(vm.blockBuffer.data() + vm.labelTableOffset + 2 * index);
}

bool hitLabel(VmState& vm, size_t index) {
  vm.labelHint = static_cast<int>(index);
  vm.currentLabel = static_cast<int16_t>(labelWord(vm, index - 1));
  return true;
}

}  // namespace

bool installBlock(Engine& e, std::vector<uint8_t> bytes, int number) {
  VmState& vm = e.st.vm;
  forgetBlock(vm);
  vm.blockBuffer = std::move(bytes);
  const auto length = static_cast<uint32_t>(vm.blockBuffer.size());
  if (vm.blockBuffer.size() > UINT32_MAX || !takeBlockLayout(vm, length)) {
    vm.currentScenario = -1;
    return false;
  }
  vm.currentScenario = static_cast<int16_t>(number);
  vm.pc = 0;
  vm.labelHint = 1;
  return true;
}

int enterBlock(Engine& e, int block, uint16_t position) {
  VmState& vm = e.st.vm;
  if (block != vm.currentScenario) {
    vm.currentScenario = static_cast<int16_t>(block);
    e.st.input.skipAllWaits = false;
    if (!loadBlock(e, block)) return 0;
  }
  vm.pc = position;
  // A new block starts with the system buttons in their normal state. (The redraw,
  // updateSystemButtons, belongs to the screens subsystem and is called from here once it exists.)
  if (vm.systemButtonsValue != 1) vm.systemButtonsValue = 1;
  return 1;
}

uint16_t findLabel(Engine& e, int labelId) {
  VmState& vm = e.st.vm;
  vm.currentLabel = static_cast<int16_t>(labelId);
  for (size_t w = 0; w + 1 < vm.labelWordCount; w += 2) {
    if (labelWord(vm, w) == static_cast<uint16_t>(labelId)) return labelWord(vm, w + 1);
  }
  return 0;
}

bool atLabel(Engine& e) {
  VmState& vm = e.st.vm;
  if (vm.labelHint < 1 || vm.labelWordCount < static_cast<size_t>(vm.labelHint)) vm.labelHint = 1;
  size_t hint = static_cast<size_t>(vm.labelHint);
  for (size_t w = hint; w < vm.labelWordCount; w += 2) {
    uint16_t offset = labelWord(vm, w);
    if (offset == vm.pc) return hitLabel(vm, w);
    if (offset < vm.pc) continue;
    if (w != hint || hint < 2) return false;
    // The hint is ahead of pc (a backward jump): look again from the start, up to the hint.
    for (size_t back = 1; back < hint; back += 2) {
      uint16_t earlier = labelWord(vm, back);
      if (earlier == vm.pc) return hitLabel(vm, back);
      if (earlier > vm.pc) return false;
    }
    return false;
  }
  return false;
}

}  // namespace pendrelo
