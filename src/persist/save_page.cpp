/*
 * Encodes and decodes the fixed-layout slot header, names page files and builds the list texts.
 * readSlotHeader and writeSlotHeader mirror each other over bytes 0 … 79: status, a 60-byte title,
 * savedAt, showDay, day, spare and context, all little-endian.
 */
#include "persist/save_page.h"

#include <ctime>

#include "base/format.h"
#include "base/le.h"
#include "base/sjis.h"

namespace pendrelo {
namespace {

constexpr size_t kDateTextBytes = 28;
constexpr size_t kLabelBytes = 258;

int32_t i32(const uint8_t* p) {
  return static_cast<int32_t>(loadLe32(p));
}
int16_t i16(const uint8_t* p) {
  return static_cast<int16_t>(loadLe16(p));
}

}  // namespace

SlotHeader readSlotHeader(std::span<const uint8_t, kSlotHeaderBytes> bytes) {
  const uint8_t* p = bytes.data();
  SlotHeader h;
  h.status = i32(p);
  size_t length = 0;
  while (length < kTitleBytes && p[4 + length] != 0) ++length;
  std::string_view title(reinterpret_cast<const char*>(p + 4), length);
  h.title = std::string(sjis::cut(title, kTitleBytes - 1));
  h.savedAt = i32(p + 64);
  h.showDay = i32(p + 68);
  h.day = i16(p + 72);
  h.spare = i16(p + 74);
  h.context = i32(p + 76);
  return h;
}

void writeSlotHeader(std::span<uint8_t, kSlotHeaderBytes> bytes, const SlotHeader& h) {
  uint8_t* p = bytes.data();
  storeLe32(p, static_cast<uint32_t>(h.status));
  std::string_view title = sjis::cut(h.title, kTitleBytes - 1);
  // All 60 title bytes are written, so leftovers from a longer earlier title are zeroed.
  for (uint32_t i = 0; i < kTitleBytes; ++i)
    p[4 + i] = i < title.size() ? static_cast<uint8_t>(title[i]) : 0;
  storeLe32(p + 64, static_cast<uint32_t>(h.savedAt));
  storeLe32(p + 68, static_cast<uint32_t>(h.showDay));
  storeLe16(p + 72, static_cast<uint16_t>(h.day));
  storeLe16(p + 74, static_cast<uint16_t>(h.spare));
  storeLe32(p + 76, static_cast<uint32_t>(h.context));
}

std::string savePagePath(const std::string& saveFolder, int page) {
  // For example, page 0 gives "/SAVE01.DAT".
  return saveFolder + formatCut(16, "/SAVE%02d.DAT", page + 1);
}

std::vector<uint8_t> emptyPageImage() {
  return std::vector<uint8_t>(kPageBytes, kUnwrittenByte);
}

SlotListText slotListText(const SlotHeader& h, bool newest) {
  // Only status -1 counts as empty, so any other status is listed as a save.
  if (h.status == -1) return {"--/-- --:--", sjis::fromUtf8("ＮＯ ＤＡＴＡ")};
  SlotListText out;
  out.label = h.title;
  // When showDay is positive, the label becomes the title followed by "[<day>日目]".
  if (h.showDay > 0) {
    out.label =
        formatCut(kLabelBytes, "%s[%d%s]", h.title.c_str(), h.day, sjis::fromUtf8("日目").c_str());
  }
  const std::time_t when = h.savedAt;
  std::tm local{};
  // A negative time, or one localtime_r cannot convert, shows as " 1/00 00:00" without the newest
  // mark.
  if (h.savedAt < 0 || localtime_r(&when, &local) == nullptr) {
    out.date = formatCut(kDateTextBytes, "%2u/%02u %02u:%02u", 1u, 0u, 0u, 0u);
    return out;
  }
  const std::string mark = sjis::fromUtf8(newest ? "★" : "　");
  // tm_mon counts from 0, hence the +1.
  out.date = formatCut(kDateTextBytes, "%2u/%02u %02u:%02u%s", unsigned(local.tm_mon + 1),
                       unsigned(local.tm_mday), unsigned(local.tm_hour), unsigned(local.tm_min),
                       mark.c_str());
  return out;
}

}  // namespace pendrelo
