// pendrelo-tool save-info: what a save page holds, slot by slot, for players and bug reports.
#include <cstdio>
#include <ctime>
#include <vector>

#include "base/le.h"
#include "base/sjis.h"
#include "commands.h"
#include "persist/save_page.h"
#include "persist/state_record.h"
#include "platform/atomic_file.h"

namespace pendrelo::tool {
namespace {

// Formats seconds since the epoch as UTC. For example, 0 gives 1970-01-01 00:00:00 UTC. A negative
// count, or one gmtime_r cannot convert, prints as "-".
std::string utcText(int32_t seconds) {
  const std::time_t when = seconds;
  std::tm t{};
  if (seconds < 0 || gmtime_r(&when, &t) == nullptr) return "-";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &t);
  return text;
}

// Prints one tab-separated line for slot i. Status -1 means the slot is empty, 0 means saved, and
// any other value prints as "status?".
void printSlot(const std::vector<uint8_t>& page, int i) {
  const SlotHeader h = readSlotHeader(std::span<const uint8_t, kSlotHeaderBytes>(
      page.data() + slotHeaderOffset(i), kSlotHeaderBytes));
  if (h.status == -1) {
    std::printf("%d\tempty\n", i);
    return;
  }
  std::string place = "record missing";
  const size_t record = slotRecordOffset(i);
  // Reads the signed 16-bit block and label only when the page reaches past the end of this slot's
  // record; a shorter page prints "record missing".
  if (page.size() >= record + kStateRecordBytes) {
    place =
        "block " + std::to_string(static_cast<int16_t>(loadLe16(&page[record + kRecordBlock]))) +
        "\tlabel " + std::to_string(static_cast<int16_t>(loadLe16(&page[record + kRecordLabel])));
  }
  std::printf("%d\t%s\t%s\tday %d%s\t%s\t%s\n", i, h.status == 0 ? "saved" : "status?",
              utcText(h.savedAt).c_str(), h.day, h.showDay > 0 ? " (shown)" : "", place.c_str(),
              sjis::toUtf8(h.title).c_str());
}

}  // namespace

int runSaveInfo(const Args& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: pendrelo-tool save-info SAVE_FILE\n");
    return 2;
  }
  std::vector<uint8_t> page;
  // Asks for one byte more than a page, so a longer file shows up as a size other than kPageBytes
  // below.
  if (readFilePrefix(args[0], kPageBytes + 1, page) != PrefixReadResult::Ok) {
    std::fprintf(stderr, "%s: cannot be read\n", args[0].c_str());
    return 1;
  }
  // A wrong size is only a warning. The slots are still printed as long as the headers fit.
  if (page.size() != kPageBytes)
    std::fprintf(stderr, "%s: %zu bytes, a save page has %u\n", args[0].c_str(), page.size(),
                 kPageBytes);
  // printSlot has no bounds check of its own on the headers, so a page shorter than kRecordsOffset
  // stops here.
  if (page.size() < kRecordsOffset) {
    std::fprintf(stderr, "%s: too short to hold the slot headers\n", args[0].c_str());
    return 1;
  }
  for (int i = 0; i < kSlotsPerPage; ++i) printSlot(page, i);
  return 0;
}

}  // namespace pendrelo::tool
