// Saving into a slot: the whole page is rebuilt in memory and replaces the file atomically.
#include <cstdio>
#include <vector>

#include "base/sjis.h"
#include "core/engine.h"
#include "core/reporters.h"
#include "graphics/buffers.h"
#include "graphics/primitives.h"
#include "host/folders.h"
#include "persist/persist.h"
#include "persist/save_page.h"
#include "persist/save_slots.h"
#include "persist/state_record.h"
#include "platform/atomic_file.h"
#include "text/macros.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

constexpr WarningCode kWarningCannotWrite = WarningCode::SaveWrite;
constexpr WarningCode kWarningCannotCreate = WarningCode::SaveCreate;
constexpr int kNewestWord = 246, kConfigWord = 247, kDayWord = 19;
constexpr uint16_t kNewestPageMask = 0x03E0, kPageExistsMask = 0x4000;

const WriteFault* writeFault(Engine& e) {
  return &e.st.platform.writeFault;
}

// The page as it stands, or a new one. A page that exists but cannot be read whole is kept
// beside it as "<page>.bad" before a new page replaces it; when no copy can be kept, false:
// the damaged page is left alone and nothing is saved.
bool pageToUpdate(Engine& e, const std::string& path, std::vector<uint8_t>& bytes) {
  const PrefixReadResult read = readFilePrefix(path, kPageBytes + 1, bytes);
  if (read == PrefixReadResult::Ok && bytes.size() == kPageBytes) return true;
  if (read != PrefixReadResult::Missing) {
    const std::string bad = path + ".bad";
    const bool kept = read == PrefixReadResult::Ok
                          ? writeFileAtomically(bad, bytes, writeFault(e)) == WriteResult::Ok
                          : host::renameFile(path, bad);
    std::fprintf(stderr, "pendrelo: save page %s is damaged (%zu bytes)%s\n", path.c_str(),
                 bytes.size(), kept ? "; kept as .bad, a new page replaces it" : "");
    if (!kept) return false;
  }
  bytes = emptyPageImage();
  return true;
}

SlotHeader headerToWrite(Engine& e) {
  const VmState& vm = e.st.vm;
  SlotHeader h;
  h.status = 0;
  h.title = std::string(sjis::cut(expandTextMacros(e, vm.sceneTitle), kTitleBytes - 1));
  h.savedAt = static_cast<int32_t>(e.host.wallSeconds());
  h.showDay = vm.sceneDay;
  h.day = static_cast<int16_t>(vm.scenarioWords[kDayWord] & 0xFF);
  h.spare = static_cast<int16_t>(e.st.persist.saves.spare);
  h.context = vm.screenSavedSelectionMode;
  return h;
}

// Header i (its first 80 bytes), the record and the whole thumbnail strip into the page.
void fillSlot(Engine& e, std::vector<uint8_t>& page, int i) {
  writeSlotHeader(
      std::span<uint8_t, kSlotHeaderBytes>(page.data() + slotHeaderOffset(i), kSlotHeaderBytes),
      headerToWrite(e));
  std::vector<uint8_t>& record = e.st.vm.savedState;
  // Saving without a system screen open has no kept state: the live state is saved.
  if (record.size() != kStateRecordBytes) stateCapture(e, record);
  std::copy(record.begin(), record.end(), page.begin() + slotRecordOffset(i));
  Surface strip = bufferSurface(e.st.graphics, kSvListBuf);
  if (!strip.empty())
    std::copy(strip.pixels, strip.pixels + kThumbStripBytes, page.begin() + kThumbStripOffset);
}

void copyThumbnailIntoStrip(Engine& e, int i) {
  const GraphicsState& g = e.st.graphics;
  Surface thumb = bufferSurface(g, kSvBuf), strip = bufferSurface(g, kSvListBuf);
  if (thumb.empty() || strip.empty()) return;
  blit(strip, Point{i * static_cast<int32_t>(kThumbWidth), 0}, thumb, wholeRect(thumb), kModeCopy);
}

}  // namespace

void slotSave(Engine& e, int page, int n) {
  const int i = n - 1;
  if (i < 0 || i >= kSlotsPerPage || page < 0 || page >= 99) return;
  SaveSlotState& s = e.st.persist.saves;
  systemDataSave(e);
  copyThumbnailIntoStrip(e, i);
  const std::string path = savePagePath(e.st.platform.saveFolder, page);
  std::vector<uint8_t> bytes;
  const WriteResult written =
      pageToUpdate(e, path, bytes)
          ? (fillSlot(e, bytes, i), writeFileAtomically(path, bytes, writeFault(e)))
          : WriteResult::CannotWrite;
  if (written != WriteResult::Ok) {
    warning(e, written == WriteResult::CannotCreate ? kWarningCannotCreate : kWarningCannotWrite,
            sjis::fromUtf8(path));
    return;
  }
  s.createPage = false;  // a second save into this page must not start it afresh
  writeField(e, kConfigWord, kPageExistsMask, 1);
  writeField(e, kNewestWord, kNewestPageMask, page);
  s.lastSavePage = page;
  s.lastSaveSlot = i;
}

}  // namespace pendrelo
