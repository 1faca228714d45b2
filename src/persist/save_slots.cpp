/*
 * Lists, scans and draws the save slots of the save pages. slotScan reads only the header part of
 * each of the first kScannedPages pages at start-up to find the newest save and record it in words
 * 246 and 247. slotListPage reads one page's headers and thumbnail strip, filling the per-slot
 * texts and statuses of SaveSlotState and the used-slot bits of word 7. drawSlotThumbnail then
 * copies one slot's picture out of the list strip, so it shows what the last slotListPage call
 * left there.
 */
#include "persist/save_slots.h"

#include <cstring>
#include <vector>

#include "base/sjis.h"
#include "core/engine.h"
#include "core/reporters.h"
#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "persist/save_page.h"
#include "platform/atomic_file.h"
#include "stage/picture_loaders.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

constexpr WarningCode kWarningCannotRead = WarningCode::SaveRead;
constexpr int kEmptySlotPicture = 42;
constexpr int kSlotUsed = 7;
constexpr int kMarksWord = 7, kNewestWord = 246, kConfigWord = 247;
constexpr uint16_t kSlotBits = 0x03FF, kNewestPageMask = 0x03E0, kNewestSlotMask = 0x7C00,
                   kPageExistsMask = 0x4000;
constexpr int kNoPage = 31;

std::string pagePath(Engine& e, int page) {
  return savePagePath(e.st.platform.saveFolder, page);
}

std::string reportedPath(const std::string& path) {
  return sjis::fromUtf8(path);
}

Surface listStrip(Engine& e) {
  return bufferSurface(e.st.graphics, kSvListBuf);
}

// The empty-slot picture in all ten places of the list strip.
void fillSaveListBase(Engine& e) {
  // When the strip buffer is empty or the picture cannot be loaded, the strip keeps whatever it
  // held before.
  Surface strip = listStrip(e);
  Surface picture;
  if (strip.empty() || !loadLayerPicture(e, kEmptySlotPicture, picture)) return;
  for (int i = 0; i < kSlotsPerPage; ++i)
    blit(e.st.graphics, strip, Point{i * static_cast<int>(kThumbWidth), 0}, picture,
         wholeRect(picture), kModeCopy);
  releaseSurface(e, picture);
}

// The strip's pixel memory is the file's strip: rows bottom-up of 4,800 bytes.
void stripFromBytes(Engine& e, const uint8_t* bytes) {
  Surface strip = listStrip(e);
  if (strip.empty()) return;
  // Copies kThumbStripBytes from the given place, so the caller must pass a page already known to
  // hold kPageBytes.
  std::memcpy(strip.pixels, bytes, kThumbStripBytes);
}

SlotHeader headerAt(const std::vector<uint8_t>& page, int slot) {
  return readSlotHeader(std::span<const uint8_t, kSlotHeaderBytes>(
      page.data() + slotHeaderOffset(slot), kSlotHeaderBytes));
}

void setBits(Engine& e, int word, uint16_t mask, int value) {
  writeField(e, word, mask, value);
}

}  // namespace

void slotListPage(Engine& e, int create, int page) {
  SaveSlotState& s = e.st.persist.saves;
  // The ten low bits of word 7 mark used slots, bit i for slot i. They are cleared first so that a
  // page that fails to read leaves no slot marked.
  setBits(e, kMarksWord, kSlotBits, 0);
  s.createPage = false;
  s.listedPage = page;
  const std::string path = pagePath(e, page);
  std::vector<uint8_t> bytes;
  const PrefixReadResult read = readFilePrefix(path, kPageBytes, bytes);
  std::vector<SlotHeader> headers(kSlotsPerPage);
  if (read == PrefixReadResult::Missing) {
    fillSaveListBase(e);
    // Only a missing page may be created by a later save, and only when the caller asked for that.
    s.createPage = create != 0;
  } else if (read != PrefixReadResult::Ok || bytes.size() < kRecordsOffset) {
    // A page that cannot be read, or that is too short to hold every header, is reported and the
    // listing stops here. The texts and statuses keep the previous page's values, while listedPage
    // already names this page.
    warning(e, kWarningCannotRead, reportedPath(path));
    return;
  } else {
    for (int i = 0; i < kSlotsPerPage; ++i) headers[static_cast<size_t>(i)] = headerAt(bytes, i);
    if (bytes.size() < kPageBytes) {
      // A short page lists what its headers say; its strip cannot be trusted.
      warning(e, kWarningCannotRead, reportedPath(path));
      fillSaveListBase(e);
    } else {
      stripFromBytes(e, bytes.data() + kThumbStripOffset);
    }
  }
  for (int i = 0; i < kSlotsPerPage; ++i) {
    const SlotHeader& h = headers[static_cast<size_t>(i)];
    const size_t k = static_cast<size_t>(i);
    const bool newest = page == s.lastSavePage && i == s.lastSaveSlot;
    SlotListText text = slotListText(h, newest);
    s.dateText[k] = text.date;
    s.labelText[k] = text.label;
    s.slotStatus[k] = h.status == -1 ? 0 : kSlotUsed;
    if (h.status != -1) setBits(e, kMarksWord, static_cast<uint16_t>(1u << i), 1);
  }
  // Bits 10 … 14 of word 246 hold the newest slot plus one when this page holds it, and 0
  // otherwise: slot 3 as the newest stores 4.
  setBits(e, kNewestWord, kNewestSlotMask, page == s.lastSavePage ? 1 + s.lastSaveSlot : 0);
}

void slotScan(Engine& e) {
  SaveSlotState& s = e.st.persist.saves;
  bool anyPage = false;
  int32_t best = 0;
  for (int page = 0; page < kScannedPages; ++page) {
    std::vector<uint8_t> bytes;
    // Only the headers are read. A page that is missing or fails to read is skipped and does not
    // count as existing.
    if (readFilePrefix(pagePath(e, page), kRecordsOffset, bytes) != PrefixReadResult::Ok) continue;
    anyPage = true;
    if (bytes.size() < kRecordsOffset) continue;  // a damaged page names no newest save
    for (int i = 0; i < kSlotsPerPage; ++i) {
      SlotHeader h = headerAt(bytes, i);
      // The comparison is strict, so ties keep the earlier page and slot, and a savedAt of 0 or
      // less never wins. With no qualifying header, lastSavePage and lastSaveSlot keep their
      // previous values.
      if (h.status == -1 || h.savedAt <= best) continue;
      best = h.savedAt;
      s.lastSavePage = page;
      s.lastSaveSlot = i;
    }
  }
  setBits(e, kConfigWord, kPageExistsMask, anyPage ? 1 : 0);
  // With no page, the newest-page field gets kNoPage, the top value of its five bits.
  setBits(e, kNewestWord, kNewestPageMask, anyPage ? s.lastSavePage : kNoPage);
}

bool drawSlotThumbnail(Engine& e, int slot, int x, int y) {
  SaveSlotState& s = e.st.persist.saves;
  if (slot < 0 || slot >= kSlotsPerPage || s.slotStatus[static_cast<size_t>(slot)] != kSlotUsed)
    return false;
  Surface strip = listStrip(e);
  Surface target = bufferSurface(e.st.graphics, kMainBuf);
  if (strip.empty() || target.empty()) return false;
  // Slot i's picture is the i-th kThumbWidth-wide column of the strip.
  const int32_t left = slot * static_cast<int32_t>(kThumbWidth);
  blit(e.st.graphics, target, Point{x, y}, strip,
       Rect{left, 0, left + static_cast<int32_t>(kThumbWidth), static_cast<int32_t>(kThumbHeight)},
       kModeCopy);
  presentRect(e, x, y, kThumbWidth, kThumbHeight, true);
  return true;
}

}  // namespace pendrelo
