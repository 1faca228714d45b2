// Loading a slot. The record is read and checked before the game is reset, so a missing page,
// a short page or a record with fields out of range leaves the game as it was.
#include <cstdio>
#include <vector>

#include "base/sjis.h"
#include "core/engine.h"
#include "core/reporters.h"
#include "persist/save_page.h"
#include "persist/save_slots.h"
#include "persist/state_record.h"
#include "platform/atomic_file.h"

namespace pendrelo {
namespace {

constexpr WarningCode kWarningCannotRead = WarningCode::SaveRead;

// The pending input states of the waits: a load starts with no click, key or skip pending.
void clearPendingInput(Engine& e) {
  InputState& in = e.st.input;
  in.click_flag = false;
  in.enter_held = in.space_held = in.cancel_held = in.esc_held = false;
  in.skip_mode = in.auto_mode = false;
  in.wheel = -1;
}

// The record of slot i with its header, or false after telling why.
bool readSlot(Engine& e, const std::string& path, int i, std::vector<uint8_t>& record,
              SlotHeader& header) {
  std::vector<uint8_t> bytes;
  const PrefixReadResult read = readFilePrefix(path, kPageBytes, bytes);
  if (read == PrefixReadResult::Missing || read == PrefixReadResult::CannotOpen) {
    warningText(e, sjis::fromUtf8("ロードファイルエラー"));
    return false;
  }
  const size_t end = slotRecordOffset(i) + kStateRecordBytes;
  if (read != PrefixReadResult::Ok || bytes.size() < end) {
    warning(e, kWarningCannotRead, sjis::fromUtf8(path));
    return false;
  }
  record.assign(bytes.begin() + slotRecordOffset(i), bytes.begin() + static_cast<long>(end));
  header = readSlotHeader(std::span<const uint8_t, kSlotHeaderBytes>(
      bytes.data() + slotHeaderOffset(i), kSlotHeaderBytes));
  const std::string fault = stateRecordFault(e, record);
  if (fault.empty()) return true;
  std::fprintf(stderr, "pendrelo: slot %d of %s is refused: %s\n", i + 1, path.c_str(),
               fault.c_str());
  warning(e, kWarningCannotRead, sjis::fromUtf8(path));
  return false;
}

}  // namespace

void slotLoad(Engine& e, int page, int n) {
  const int i = n - 1;
  if (i < 0 || i >= kSlotsPerPage) return;
  std::vector<uint8_t> record;
  SlotHeader header;
  if (!readSlot(e, savePagePath(e.st.platform.saveFolder, page), i, record, header)) return;
  SaveSlotState& s = e.st.persist.saves;
  if (e.st.shell.perGameReset) e.st.shell.perGameReset(e);
  s.loadInProgress = true;
  // Resetting the button bar joins with the menus.
  VmState& vm = e.st.vm;
  vm.savedState = std::move(record);
  vm.sceneTitle.clear();
  stateRestore(e, vm.savedState);
  s.loadInProgress = false;
  vm.sceneTitle = header.title;
  vm.sceneDay = header.showDay;
  s.spare = header.spare;
  clearPendingInput(e);
}

}  // namespace pendrelo
