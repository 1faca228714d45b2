// The save page file: ten slot headers, ten state records and one strip of ten thumbnails,
// little-endian, 5,014,680 bytes. This header holds the layout and the pure codecs; the engine
// operations (listing, saving, loading) are in save_slots.h.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pendrelo {

constexpr int kSlotsPerPage = 10;
constexpr int kScannedPages = 20;  // pages 0 … 19 are looked at for the newest save
constexpr uint32_t kSlotHeaderBytes = 204;
constexpr uint32_t kSlotHeaderWritten = 80;  // bytes 80 … 203 keep what the file held
constexpr uint32_t kStateRecordBytes = 443664;
constexpr uint32_t kRecordsOffset = kSlotsPerPage * kSlotHeaderBytes;  // 2,040
constexpr uint32_t kThumbStripOffset = kRecordsOffset + kSlotsPerPage * kStateRecordBytes;
constexpr uint32_t kThumbWidth = 160, kThumbHeight = 120;
constexpr uint32_t kThumbStripRowBytes = kSlotsPerPage * kThumbWidth * 3;  // 4,800
constexpr uint32_t kThumbStripBytes = kThumbStripRowBytes * kThumbHeight;  // 576,000
constexpr uint32_t kPageBytes = kThumbStripOffset + kThumbStripBytes;      // 5,014,680
constexpr uint32_t kTitleBytes = 60;                                       // with its terminator
constexpr uint8_t kUnwrittenByte = 0xFF;

static_assert(kThumbStripOffset == 4438680 && kPageBytes == 5014680);

constexpr uint32_t slotHeaderOffset(int slot) {
  return static_cast<uint32_t>(slot) * kSlotHeaderBytes;
}
constexpr uint32_t slotRecordOffset(int slot) {
  return kRecordsOffset + static_cast<uint32_t>(slot) * kStateRecordBytes;
}

struct SlotHeader {
  int32_t status = -1;  // 0 holds a save, -1 empty
  std::string title;    // Shift-JIS, at most 59 bytes
  int32_t savedAt = -1;
  int32_t showDay = -1;
  int16_t day = -1;
  int16_t spare = -1;
  int32_t context = -1;
};

// Reads a header from its 204 bytes. A title without a terminator is cut at 59 bytes (on a
// character boundary), as a damaged page may hold one.
SlotHeader readSlotHeader(std::span<const uint8_t, kSlotHeaderBytes> bytes);
// Writes the first 80 bytes of a header; the title is zero-filled after its text.
void writeSlotHeader(std::span<uint8_t, kSlotHeaderBytes> bytes, const SlotHeader& header);

// "SAVE%02d.DAT" with page + 1 inside the save folder.
std::string savePagePath(const std::string& saveFolder, int page);

// A page as a new file holds it: 0xFF throughout.
std::vector<uint8_t> emptyPageImage();

// The list texts of one slot for the save and load screens (Shift-JIS).
struct SlotListText {
  std::string date;   // at most 28 bytes
  std::string label;  // at most 258 bytes
};
// The texts of a header: "--/-- --:--" and "ＮＯ ＤＡＴＡ" for an empty slot; otherwise the
// local time of savedAt with "★" for the newest save and the title with its day.
SlotListText slotListText(const SlotHeader& header, bool newest);

}  // namespace pendrelo
