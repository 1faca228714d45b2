// Save pages through the engine: saving, the newest-save scan, and loading, with the damaged
// pages a player may have (short, empty, random, fields out of range) and a process killed in
// the middle of a save.
#include <gtest/gtest.h>

#include <random>

#include "base/le.h"
#include "base/sjis.h"
#include "graphics/graphics_startup.h"
#include "persist/persist.h"
#include "persist/save_page.h"
#include "persist/save_slots.h"
#include "persist/state_record.h"
#include "platform/atomic_file.h"
#include "platform/registry.h"
#include "support/engine_fixture.h"
#include "support/kill_point.h"
#include "support/scenario_files.h"
#include "support/temp_folder.h"
#include "vm/assembler.h"

namespace pendrelo {
namespace {

using testing::homeOptions;
using testing::readBytes;
using testing::TempFolder;
using testing::TestEngine;
using testing::writeBytes;

// The engine's clock starts at this value, and the first-save test expects a slot header's savedAt
// to equal it.
constexpr int64_t kNow = 1767225600;

// An engine with a save folder, the named buffers and a scenario of blocks 0 … 5 in which
// block 5 has labels 0 and 3.
struct Saving {
  TempFolder home;
  // The script text sets the engine's clock, and the options put its home in the temporary folder.
  TestEngine t{"clock " + std::to_string(kNow) + "\n", homeOptions(home.path())};
  Engine& e = t.e();
  // Settings load first and the save folder is prepared next, so saveFolder is set before page()
  // builds paths from it.
  Saving() {
    settingsLoad(e);
    EXPECT_TRUE(saveFolderPrepare(e));
    EXPECT_TRUE(createNamedBuffers(e));
    std::vector<testing::Bytes> blocks;
    for (int b = 0; b <= 5; ++b) {
      AssembledBlock block;
      std::string error;
      // Every block is assembled from the same source, so each of blocks 0 … 5 has labels 0 and 3,
      // not only block 5.
      EXPECT_TRUE(assembleBlock("label 0\n  w[1] = 1\nlabel 3\n  end\n", block, error)) << error;
      blocks.push_back(testing::storedEntry(block.bytes));
    }
    // The archive goes into the home folder, which the next line also makes the install folder.
    testing::writeArchive(home / "sall.snl", blocks);
    e.st.platform.installFolder = home.path() + "/";
    // The live position is block 5, label 3. A save records these two as the record's first two
    // words, and an unchanged label 3 is how later tests see that nothing was restored.
    e.st.vm.currentScenario = 5;
    e.st.vm.currentLabel = 3;
  }
  // Page paths come from the prepared save folder, so they are only valid after the constructor
  // ran.
  std::string page(int n) const { return savePagePath(e.st.platform.saveFolder, n); }
  // Captures the live state as a save screen would and saves it into slot i (0 … 9).
  void save(int pageNumber, int i) {
    // The state is captured into savedState before slotSave writes it.
    stateCapture(e, e.st.vm.savedState);
    // slotSave and slotLoad number slots from 1 while the offset helpers count from 0: save(3, 6)
    // writes slot 7, whose header sits at slotHeaderOffset(6).
    slotSave(e, pageNumber, i + 1);
  }
  // This counts every report, not only warnings.
  size_t reportCount() const { return e.st.shell.reports.size(); }
};

uint16_t word(Engine& e, int k) {
  return e.st.vm.scenarioWords[static_cast<size_t>(k)];
}

TEST(SavePage, ListTextsOfAHeader) {
  struct Case {
    const char* why;
    SlotHeader header;
    bool newest;
    const char* date;   // UTF-8; nullptr: not checked
    const char* label;  // UTF-8
  };
  // Aggregate order: status, title, savedAt, showDay, day, spare, context. Status 0 marks a used
  // slot, with showDay off and day 3.
  SlotHeader saved{0, "第一話", 0, 0, 0x03, -1, 2};
  SlotHeader withDay = saved;
  // Turning showDay on adds the day to the label: day 3 gives [3日目].
  withDay.showDay = 1;
  SlotHeader unstamped = saved;
  // A savedAt of -1 still yields a date text, " 1/00 00:00", rather than an error.
  unstamped.savedAt = -1;
  // Status -1 makes the slot empty, so the label and date ignore the title, time and day it holds.
  SlotHeader empty{-1, "ゴミ", 12345, 1, 3, 0, 0};
  const Case cases[] = {
      {"empty whatever the rest holds", empty, true, "--/-- --:--", "ＮＯ ＤＡＴＡ"},
      {"the newest carries a star", saved, true, nullptr, "第一話"},
      {"with its day", withDay, false, nullptr, "第一話[3日目]"},
      {"a time that cannot be converted", unstamped, false, " 1/00 00:00", "第一話"},
  };
  for (const Case& c : cases) {
    SlotHeader h = c.header;
    // Headers hold Shift JIS text, so titles are converted on the way in and the results converted
    // back to UTF-8 for comparison.
    h.title = sjis::fromUtf8(h.title);
    SlotListText text = slotListText(h, c.newest);
    EXPECT_EQ(sjis::toUtf8(text.label), c.label) << c.why;
    // Dates of savedAt 0 are not compared; only their last character is, below.
    if (c.date != nullptr) {
      EXPECT_EQ(sjis::toUtf8(text.date), c.date) << c.why;
    }
  }
  // The date's last character marks the newest slot: ★ if newest, a full-width space otherwise.
  // Each is three bytes in UTF-8, hence the last three.
  const std::string star = sjis::toUtf8(slotListText(saved, true).date);
  EXPECT_EQ(star.substr(star.size() - 3), "★");
  const std::string space = sjis::toUtf8(slotListText(saved, false).date);
  EXPECT_EQ(space.substr(space.size() - 3), "　");
}

TEST(SavePage, HeaderKeepsItsFieldsAndATitleWithoutTerminatorIsCut) {
  std::array<uint8_t, kSlotHeaderBytes> bytes;
  // Filling with 0xFF first shows which bytes writeSlotHeader leaves untouched.
  bytes.fill(0xFF);
  SlotHeader h{0, "abc", 1234567, 1, 3, -1, 2};
  writeSlotHeader(bytes, h);
  SlotHeader back = readSlotHeader(bytes);
  EXPECT_EQ(back.title, "abc");
  EXPECT_EQ(back.savedAt, 1234567);
  EXPECT_EQ(back.day, 3);
  EXPECT_EQ(back.spare, -1);
  EXPECT_EQ(back.context, 2);
  EXPECT_EQ(bytes[80], 0xFF);  // the tail is never written
  // With 'A' from offset 4 through 63 the title has no zero byte, and the read keeps kTitleBytes -
  // 1 characters.
  std::fill(bytes.begin() + 4, bytes.begin() + 64, 'A');
  EXPECT_EQ(readSlotHeader(bytes).title.size(), kTitleBytes - 1);
}

TEST(SaveSlots, AFirstSaveCreatesAWholePageAndTheScanFindsTheNewest) {
  Saving s;
  slotScan(s.e);
  // Bits 5 … 9 of word 246 hold the newest page; 31 means the scan found no page file.
  EXPECT_EQ((word(s.e, 246) >> 5) & 31, 31);  // no page file at all
  EXPECT_EQ(word(s.e, 247) & 0x4000, 0);
  // Listing page 3 (the last argument), whose file is missing, sets createPage, so the next save
  // writes a whole new page.
  slotListPage(s.e, 15, 3);
  EXPECT_TRUE(s.e.st.persist.saves.createPage);
  s.e.st.vm.scenarioWords[19] = 0x0203;
  s.e.st.vm.sceneDay = 1;
  // The %A macro expands to word 0 in full-width digits: 12 becomes １２.
  s.e.st.vm.sceneTitle = sjis::fromUtf8("%Aの話");
  s.e.st.vm.scenarioWords[0] = 12;
  s.save(3, 6);
  const auto page = readBytes(s.page(3));
  // Even with one slot used, the new page is written at its full kPageBytes.
  ASSERT_EQ(page.size(), kPageBytes);
  EXPECT_TRUE(s.e.st.shell.reports.empty());
  const SlotHeader h = readSlotHeader(std::span<const uint8_t, kSlotHeaderBytes>(
      page.data() + slotHeaderOffset(6), kSlotHeaderBytes));
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(sjis::toUtf8(h.title), "１２の話");  // macros expanded
  EXPECT_EQ(h.day, 3);
  EXPECT_EQ(h.savedAt, kNow);
  // Block 5 and label 3 are the record's first two little-endian words.
  EXPECT_EQ(loadLe16(page.data() + slotRecordOffset(6)), 5);
  EXPECT_EQ(loadLe16(page.data() + slotRecordOffset(6) + 2), 3);
  // Every other slot keeps the 0xFF fill of a new page, in its header and inside its record.
  for (int i = 0; i < kSlotsPerPage; ++i) {
    if (i == 6) continue;
    EXPECT_EQ(page[slotHeaderOffset(i)], 0xFF);
    EXPECT_EQ(page[slotRecordOffset(i) + 1000], 0xFF);
  }
  // A second save before the page is listed again keeps the first.
  s.save(3, 2);
  const auto second = readBytes(s.page(3));
  EXPECT_EQ(second[slotHeaderOffset(6)], 0);
  EXPECT_EQ(second[slotHeaderOffset(2)], 0);

  // Resetting the slot state makes the next scan run as at a fresh start.
  s.e.st.persist.saves = SaveSlotState{};
  slotScan(s.e);
  // Now the scan finds page 3 as the newest and sets bit 0x4000 of word 247.
  EXPECT_EQ((word(s.e, 246) >> 5) & 31, 3);
  EXPECT_NE(word(s.e, 247) & 0x4000, 0);
  slotListPage(s.e, 0, 3);
  // Word 7's low ten bits mark the used slots of the listed page: slots 6 and 2 give 0x44.
  EXPECT_EQ(word(s.e, 7) & 0x3FF, (1 << 6) | (1 << 2));
  // Bits 10 … 14 of word 246 hold the last saved slot plus one.
  EXPECT_EQ((word(s.e, 246) >> 10) & 31, 1 + s.e.st.persist.saves.lastSaveSlot);
  EXPECT_EQ(sjis::toUtf8(s.e.st.persist.saves.labelText[6]), "１２の話[3日目]");
  EXPECT_EQ(sjis::toUtf8(s.e.st.persist.saves.labelText[0]), "ＮＯ ＤＡＴＡ");
}

TEST(SaveSlots, ALoadBringsBackWordsBlockLabelAndCallStack) {
  Saving s;
  VmState& vm = s.e.st.vm;
  vm.scenarioWords[4] = 44;
  // One call frame, in block 5 and returning to label 0, is saved along with word 4 = 44.
  vm.frameDepth = 1;
  vm.frameBlock[0] = 5;
  vm.frameReturnLabel[0] = 0;
  s.save(0, 0);
  // Changing the word, the depth and the label after the save makes the load's effect visible.
  vm.scenarioWords[4] = 1;
  vm.frameDepth = 0;
  vm.currentLabel = 0;
  // Slot 1 of page 0 is the slot saved by save(0, 0).
  slotLoad(s.e, 0, 1);
  EXPECT_TRUE(s.e.st.shell.reports.empty());
  EXPECT_EQ(word(s.e, 4), 44);
  EXPECT_EQ(vm.currentScenario, 5);
  EXPECT_EQ(vm.currentLabel, 3);
  EXPECT_EQ(vm.frameDepth, 1);
  EXPECT_EQ(vm.frameReturnLabel[0], 0);
  EXPECT_TRUE(vm.resume_to_mark);
}

// Damages of slot 0's record (offset, bytes) that a load must refuse.
struct Damage {
  // The reason is printed with each failed expectation.
  const char* why;
  // Offsets count from the start of slot 0's record, and values are little-endian: {0xFF, 0xFF} is
  // a depth of -1.
  size_t offset;
  std::vector<uint8_t> bytes;
};

TEST(SaveSlots, ARefusedRecordLeavesTheGameAsItWas) {
  const Damage damages[] = {
      {"a block the scenario lacks", 0, {40, 0}},
      {"a label block 5 lacks", 2, {9, 0}},
      {"a call depth beyond the stack", 180, {12, 0}},
      {"a negative call depth", 180, {0xFF, 0xFF}},
      {"a frame into a missing block", 160, {77, 0}},
      {"a message window beyond sixteen", 4, {40, 0}},
      {"a log position outside the ring", 411008, {0, 0x10, 0, 0}},
      {"a visible window out of range", 411016 + 32556, {99, 0, 0, 0}},
      {"a button type out of range", 411016 + 1256 + 4, {9, 0, 0, 0}},
      {"a thumbnail index beyond the page", 411016 + 6056, {11, 0, 0, 0}},
      {"an animation channel out of range", 411016 + 1034, {1, 0, 40, 0}},
  };
  // Each damage gets a fresh engine, so one refused load cannot affect the next.
  for (const Damage& d : damages) {
    Saving s;
    // A valid frame makes the undamaged record loadable, so only the written damage can cause the
    // refusal.
    s.e.st.vm.frameDepth = 1;
    s.e.st.vm.frameBlock[0] = 5;
    s.e.st.vm.frameReturnLabel[0] = 3;
    s.save(0, 0);
    auto page = readBytes(s.page(0));
    std::copy(d.bytes.begin(), d.bytes.end(), page.begin() + slotRecordOffset(0) + d.offset);
    writeBytes(s.page(0), page);
    // Word 4 and the label are changed after the save, so an accepted load would show in them.
    s.e.st.vm.scenarioWords[4] = 7;
    s.e.st.vm.currentLabel = 0;
    const size_t before = s.reportCount();
    slotLoad(s.e, 0, 1);
    // A refusal gives exactly one report, with code 3.
    ASSERT_EQ(s.reportCount(), before + 1) << d.why;
    EXPECT_EQ(s.e.st.shell.reports.back().code, 3) << d.why;
    EXPECT_EQ(word(s.e, 4), 7) << d.why;
    EXPECT_EQ(s.e.st.vm.currentLabel, 0) << d.why;
    EXPECT_EQ(readBytes(s.page(0)), page) << d.why;  // never rewritten
  }
}

TEST(SaveSlots, DamagedPagesListAndLoadWithoutACrash) {
  // A fixed seed keeps the random page the same on every run.
  std::mt19937 random(7);
  std::vector<uint8_t> noise(kPageBytes);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> pages = {
      {"empty", {}},
      {"shorter than the headers", std::vector<uint8_t>(100, 0)},
      {"headers only", std::vector<uint8_t>(kRecordsOffset + 10, 0)},
      {"random bytes", noise},
  };
  for (const auto& [why, bytes] : pages) {
    Saving s;
    writeBytes(s.page(0), bytes);
    slotScan(s.e);
    slotListPage(s.e, 1, 0);
    // Every slot of page 0 is loaded, from 1 through kSlotsPerPage.
    for (int n = 1; n <= kSlotsPerPage; ++n) slotLoad(s.e, 0, n);
    EXPECT_EQ(s.e.st.vm.currentLabel, 3) << why;  // nothing was restored
    // Neither the scan, the listing nor the loads rewrite the damaged page.
    EXPECT_EQ(readBytes(s.page(0)), bytes) << why;
  }
}

TEST(SaveSlots, ALoadFromAMissingPageSaysSoAndTheGameGoesOn) {
  Saving s;
  s.e.st.vm.scenarioWords[4] = 7;
  // Page 5 was never saved, so the load reports and changes nothing.
  slotLoad(s.e, 5, 1);
  ASSERT_EQ(s.reportCount(), 1u);
  EXPECT_EQ(s.e.st.shell.reports[0].text, "ロードファイルエラー");
  EXPECT_EQ(word(s.e, 4), 7);
}

TEST(SaveSlots, SavingIntoADamagedPageKeepsItBesideTheNewPage) {
  Saving s;
  const std::vector<uint8_t> damaged(1000, 0x42);
  // A 1000-byte page is not a whole page of kPageBytes.
  writeBytes(s.page(1), damaged);
  s.save(1, 4);
  // The save keeps the damaged bytes under the .bad name and writes a fresh page in its place.
  EXPECT_EQ(readBytes(s.page(1) + ".bad"), damaged);
  const auto page = readBytes(s.page(1));
  ASSERT_EQ(page.size(), kPageBytes);
  EXPECT_EQ(page[slotHeaderOffset(4)], 0);
  // Only the saved slot is used in the fresh page; slot 0 keeps the 0xFF fill.
  EXPECT_EQ(page[slotHeaderOffset(0)], 0xFF);
}

TEST(SaveSlots, AFullDiskLeavesThePreviousPageAndWarns) {
  Saving s;
  s.save(0, 1);
  const auto previous = readBytes(s.page(0));
  // Writes fail once 4096 bytes have gone out, far short of a whole page.
  s.e.st.platform.writeFault = WriteFault::fullDiskAfter(4096);
  s.e.st.vm.scenarioWords[4] = 9;
  s.save(0, 2);
  EXPECT_EQ(readBytes(s.page(0)), previous);
  ASSERT_FALSE(s.e.st.shell.reports.empty());
  // The failed save ends with a warning of code 4.
  EXPECT_EQ(s.e.st.shell.reports.back().code, 4);
}

// A child process saves into slot 3 and is killed when `killAt` bytes of the page are written
// (the system data and the settings, written first, go through).
void killDuringSave(Saving& s, int64_t killAt) {
  // killWhenReached runs the lambda in a child process that is killed when the fault's kill point
  // is reached.
  EXPECT_TRUE(testing::killWhenReached([&](const testing::KillPoint& reached) {
    s.e.st.vm.scenarioWords[4] = 99;
    s.e.st.platform.writeFault = WriteFault::fullDiskAfter(killAt, reached);
    // Naming the page file limits the fault to it.
    s.e.st.platform.writeFault.fileName = "SAVE01.DAT";
    s.save(0, 3);
  }));
}

// Kill points: before the first byte, after it, at half the page and before its last byte.
TEST(SaveSlots, AKillAtAnyPointOfASaveLeavesTheWholePreviousPage) {
  // Before the first byte of the new page, after it, in the middle and before the last.
  for (int64_t killAt :
       {int64_t{0}, int64_t{1}, int64_t{kPageBytes / 2}, int64_t{kPageBytes - 1}}) {
    Saving s;
    s.save(0, 1);
    const auto previous = readBytes(s.page(0));
    killDuringSave(s, killAt);
    const auto after = readBytes(s.page(0));
    // Checking the size first reports a short page before the byte-by-byte comparison.
    ASSERT_EQ(after.size(), kPageBytes) << killAt;
    EXPECT_EQ(after, previous) << killAt;
  }
}

}  // namespace
}  // namespace pendrelo
