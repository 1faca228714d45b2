// Saving into two slots from the save screen, the return to the story, and a second run that
// loads one of the slots: the page's layout, and the same words, place and screen after each.
#include <gtest/gtest.h>

#include "input_run.h"
#include "persist/save_page.h"
#include "support/paths.h"

namespace pendrelo::testing {
namespace {

// Slot indices that the first run's save screen is expected to fill; expectPageLayout treats every
// other slot of the page as untouched.
constexpr int kSavedA = 4, kSavedB = 7;

// True when each byte from `from` for `length` bytes equals kUnwrittenByte; a zero length gives
// true, and the range must lie inside the page because the iterators are not checked.
bool allUnwritten(const std::vector<uint8_t>& page, size_t from, size_t length) {
  return std::all_of(page.begin() + static_cast<long>(from),
                     page.begin() + static_cast<long>(from + length),
                     [](uint8_t b) { return b == kUnwrittenByte; });
}

// Two dumps are at the same place when words 0 to 99, the scenario, label, frame depth and pc all
// match; `what` starts each failure message, and the word index follows it.
void expectSamePlace(const nlohmann::json& a, const nlohmann::json& b, const std::string& what) {
  for (int k = 0; k < 100; ++k) EXPECT_EQ(InputRun::word(a, k), InputRun::word(b, k)) << what << k;
  EXPECT_EQ(a["currentScenario"], b["currentScenario"]) << what;
  EXPECT_EQ(a["currentLabel"], b["currentLabel"]) << what;
  EXPECT_EQ(a["frameDepth"], b["frameDepth"]) << what;
  EXPECT_EQ(a["pc"], b["pc"]) << what;
}

// For each slot, a saved slot has status 0 and leaves its header bytes past kSlotHeaderWritten
// unwritten, while an unsaved slot keeps its whole header and record unwritten and still reads as
// status -1.
void expectPageLayout(const std::vector<uint8_t>& page) {
  ASSERT_EQ(page.size(), kPageBytes);
  for (int i = 0; i < kSlotsPerPage; ++i) {
    const bool saved = i == kSavedA || i == kSavedB;
    const SlotHeader h = readSlotHeader(std::span<const uint8_t, kSlotHeaderBytes>(
        page.data() + slotHeaderOffset(i), kSlotHeaderBytes));
    EXPECT_EQ(h.status, saved ? 0 : -1) << i;
    EXPECT_TRUE(allUnwritten(page, slotHeaderOffset(i) + (saved ? kSlotHeaderWritten : 0),
                             kSlotHeaderBytes - (saved ? kSlotHeaderWritten : 0)))
        << i;
    EXPECT_EQ(allUnwritten(page, slotRecordOffset(i), kStateRecordBytes), !saved) << i;
    if (!saved) continue;
    // Both saves carry the same time, one second past the clock that the first script sets.
    EXPECT_EQ(h.savedAt, 1767225600 + (i == kSavedA ? 1 : 1));
    EXPECT_EQ(page[slotRecordOffset(i)], 5);      // block 5
    EXPECT_EQ(page[slotRecordOffset(i) + 2], 1);  // label 1
    EXPECT_EQ(page[slotRecordOffset(i) + 182 + 2], 11);
  }
  // At least one byte of the thumbnail strip differs from kUnwrittenByte, so some thumbnail was
  // written.
  EXPECT_FALSE(allUnwritten(page, kThumbStripOffset, kThumbStripBytes));
}

TEST(Saves, SaveScreenWritesTwoSlotsAndALoadComesBackToTheSamePlace) {
  InputRun r("saves");
  std::string out;
  ASSERT_TRUE(r.assemble({"saves_story.scn", "saves_load.scn", "saves_save.scn"}, out)) << out;
  r.run(R"(clock 1767225600
300 click 200 520
400 move 5 5
600 shot HOME/a.png
600 dump HOME/a.json
700 click 675 40
1000 click 120 160
1300 click 520 160
1600 click 675 520
1700 move 5 5
1900 shot HOME/c.png
1900 dump HOME/c.json
2000 click 675 40
)",
        {"--run-ms", "10000"});
  // Dump a is taken before the save screen opens and c after its return, so matching dumps and
  // byte-equal screenshots show that saving left the story where it was.
  const nlohmann::json a = r.dump("a.json"), c = r.dump("c.json");
  ASSERT_FALSE(a.is_discarded() || c.is_discarded()) << r.result.output;
  EXPECT_EQ(a["currentScenario"], 5);
  EXPECT_EQ(a["currentLabel"], 1);
  expectSamePlace(a, c, "after the return, word ");
  EXPECT_EQ(readBytes(r.home + "/a.png"), readBytes(r.home + "/c.png"));
  const nlohmann::json end = r.dump("final.json");
  EXPECT_EQ(InputRun::word(end, 5), 55) << r.result.output;
  EXPECT_TRUE(end["reports"].empty()) << end["reports"].dump();

  const auto page = readBytes(r.home + "/Documents/QUOR/Sorvane/SAVE01.DAT");
  expectPageLayout(page);

  // Kept for comparison with the second run, which starts its clock an hour later (1767229200 -
  // 1767225600 = 3600 s) and loads instead of saving.
  const nlohmann::json first = a;
  r.run(R"(clock 1767229200
300 click 600 520
500 move 120 160
550 dump HOME/hover.json
600 click 120 160
700 move 5 5
900 shot HOME/d.png
900 dump HOME/d.json
1000 click 675 40
)",
        {"--run-ms", "10000"});
  const nlohmann::json d = r.dump("d.json"), hover = r.dump("hover.json");
  ASSERT_FALSE(d.is_discarded() || hover.is_discarded()) << r.result.output;
  // The load screen lists the page: slots 4 and 7 used, and a hovered slot shows its thumbnail.
  EXPECT_EQ(hover["saves"]["slotStatus"], nlohmann::json({0, 0, 0, 0, 7, 0, 0, 7, 0, 0}));
  EXPECT_EQ(hover["input"]["preview_shown"], 5);
  expectSamePlace(first, d, "after the load, word ");
  EXPECT_EQ(readBytes(r.home + "/a.png"), readBytes(r.home + "/d.png"));
  EXPECT_TRUE(r.dump("final.json")["reports"].empty());
  EXPECT_EQ(readBytes(r.home + "/Documents/QUOR/Sorvane/SAVE01.DAT"),
            page);  // loading wrote nothing
}

}  // namespace
}  // namespace pendrelo::testing
