/*
 * Exercises entering a scenario block from the sall.snl archive and the label lookups that then
 * run on it. ScenarioFixture writes hand-built blocks into a temporary archive and points the
 * engine's install folder at it. enterBlock must succeed before findLabel or atLabel have a label
 * table to read. The tests pin the offsets enterBlock derives from the 12-byte header, its fatal
 * reports on failure, and atLabel's use of labelHint as an index into the label words. The last
 * test pins cgPreviewIndex at the edges of its runs.
 */
#include "vm/block.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "support/archive_writer.h"
#include "support/engine_fixture.h"
#include "vm/cg_preview.h"

namespace pendrelo {
namespace {

using testing::archiveBytes;
using testing::Bytes;
using testing::storedEntry;
using testing::TempFolder;
using testing::TestEngine;

using Labels = std::vector<std::pair<uint16_t, uint16_t>>;  // (labelId, codeOffset)

void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// Layout: four fixed bytes, then the label table's length in bytes (4 per pair), the code length,
// and four more bytes. The (id, offset) pairs, the code and the strings follow, with no terminator
// added after the strings.
Bytes blockBytes(const Labels& labels, const Bytes& code, const std::string& strings) {
  Bytes b = {0xDE, 0xAD, 0xBE, 0xEF};
  put16(b, static_cast<uint16_t>(labels.size() * 4));
  put16(b, static_cast<uint16_t>(code.size()));
  b.insert(b.end(), {1, 2, 3, 4});
  for (auto [id, offset] : labels) {
    put16(b, id);
    put16(b, offset);
  }
  b.insert(b.end(), code.begin(), code.end());
  b.insert(b.end(), strings.begin(), strings.end());
  return b;
}

// A game folder holding a scenario archive; the engine's install folder points at it.
struct ScenarioFixture {
  // Members are constructed before this body runs, so dir and t are ready here. The engine finds
  // the archive only through installFolder.
  explicit ScenarioFixture(const std::vector<Bytes>& blocks, const char* name = "sall.snl") {
    testing::writeBytes(dir.file(name), archiveBytes(blocks));
    t.e().st.platform.installFolder = dir.path();
  }
  TempFolder dir;
  TestEngine t;
  Engine& e() { return t.e(); }
};

// Label 3 appears twice (offsets 4 and 10), labels 3 and 9 share offset 4, and the offsets never
// decrease.
const Labels kLabels = {{7, 0}, {3, 4}, {9, 4}, {3, 10}, {12, 20}};

TEST(EnterBlock, LoadsTheBlockAndPointsAtItsParts) {
  ScenarioFixture f({storedEntry(blockBytes({}, {0xFF}, "")),
                     storedEntry(blockBytes(kLabels, Bytes(24, 0x11), "text"))});
  VmState& vm = f.e().st.vm;
  f.e().st.input.skipAllWaits = true;
  vm.systemButtonsValue = 0;
  // The second argument becomes pc, and a return of 1 means the block loaded.
  ASSERT_EQ(enterBlock(f.e(), 1, 4), 1);
  EXPECT_EQ(vm.currentScenario, 1);
  EXPECT_EQ(vm.pc, 4);
  // labelWordCount counts 16-bit words, so 5 pairs make 10; the code starts 20 bytes after the
  // header.
  EXPECT_EQ(vm.labelWordCount, kLabels.size() * 2);
  EXPECT_EQ(vm.labelTableOffset, kBlockHeaderSize);
  EXPECT_EQ(vm.codeOffset, kBlockHeaderSize + kLabels.size() * 4);
  EXPECT_EQ(vm.stringAreaOffset, vm.codeOffset + 24);
  EXPECT_EQ(std::string(vm.blockBuffer.begin() + vm.stringAreaOffset,
                        vm.blockBuffer.begin() + vm.blockLength),
            "text");
  // Loading a new block clears skipAllWaits and sets systemButtonsValue to 1. The next test shows
  // that neither happens when the block is already current.
  EXPECT_FALSE(f.e().st.input.skipAllWaits);
  EXPECT_EQ(vm.systemButtonsValue, 1);
  EXPECT_EQ(f.e().st.resource.currentFileName, f.dir.file("sall.snl"));
}

TEST(EnterBlock, TheCurrentBlockIsNotReloaded) {
  ScenarioFixture f({storedEntry(blockBytes(kLabels, Bytes(24, 0x11), ""))});
  ASSERT_EQ(enterBlock(f.e(), 0, 0), 1);
  // With the archive deleted, the second call can only succeed without reading the file; only pc
  // changes, skipAllWaits stays set and nothing is reported.
  std::remove(f.dir.file("sall.snl").c_str());
  f.e().st.input.skipAllWaits = true;
  EXPECT_EQ(enterBlock(f.e(), 0, 10), 1);
  EXPECT_EQ(f.e().st.vm.pc, 10);
  EXPECT_EQ(f.e().st.vm.labelWordCount, kLabels.size() * 2);
  EXPECT_TRUE(f.e().st.input.skipAllWaits);
  EXPECT_TRUE(f.e().st.shell.reports.empty());
}

TEST(EnterBlock, FindsAnUpperCaseArchiveName) {
  ScenarioFixture f({storedEntry(blockBytes({}, {1, 2}, ""))}, "SALL.SNL");
  EXPECT_EQ(enterBlock(f.e(), 0, 0), 1);
}

TEST(EnterBlock, MissingScenarioArchiveIsFatalErrorTwoWithThePath) {
  TempFolder dir;
  TestEngine t;
  t.e().st.platform.installFolder = dir.path();
  // The call returns 0, yet currentScenario already holds 5.
  EXPECT_EQ(enterBlock(t.e(), 5, 0), 0);
  EXPECT_EQ(t.e().st.vm.currentScenario, 5);
  ASSERT_EQ(t.e().st.shell.reports.size(), 1u);
  EXPECT_EQ(t.e().st.shell.reports[0].code, 2);
  EXPECT_NE(t.e().st.shell.reports[0].text.find("ファイルオープン[" + dir.file("sall.snl") + "]"),
            std::string::npos)
      << t.e().st.shell.reports[0].text;
}

TEST(EnterBlock, FailuresLeaveTheNewNumberAndNoLabels) {
  // The header promises 3 code bytes, but only 2 follow once the last byte is dropped.
  Bytes codeBeyondBlock = blockBytes({}, {1, 2, 3}, "");
  codeBeyondBlock.pop_back();
  struct Case {
    const char* name;
    int block;
    int fatalCode;
  } cases[] = {{"missing block", 3, 13},
               {"header shorter than 12", 1, 13},
               {"code beyond the block", 2, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Entry 1 is 11 bytes, one short of the header, and block 3 lies past the three entries. Block
    // 0 is entered first so that the cleared label table shows.
    ScenarioFixture f({storedEntry(blockBytes(kLabels, Bytes(24, 0), "")),
                       storedEntry(Bytes(11, 0)), storedEntry(codeBeyondBlock)});
    ASSERT_EQ(enterBlock(f.e(), 0, 0), 1);
    EXPECT_EQ(enterBlock(f.e(), c.block, 0), 0);
    EXPECT_EQ(f.e().st.vm.currentScenario, c.block);
    EXPECT_EQ(f.e().st.vm.labelWordCount, 0u);
    EXPECT_FALSE(atLabel(f.e()));
    ASSERT_EQ(f.e().st.shell.reports.size(), 1u);
    EXPECT_EQ(f.e().st.shell.reports[0].code, c.fatalCode);
  }
}

TEST(FindLabel, ReturnsTheFirstMatchingPairAndAlwaysSetsTheLabel) {
  ScenarioFixture f({storedEntry(blockBytes(kLabels, Bytes(24, 0), "")),
                     storedEntry(blockBytes({}, Bytes(4, 0), ""))});
  ASSERT_EQ(enterBlock(f.e(), 0, 0), 1);
  // Label 3 has pairs at offsets 4 and 10, and the first pair in table order wins.
  EXPECT_EQ(findLabel(f.e(), 3), 4);
  EXPECT_EQ(f.e().st.vm.currentLabel, 3);
  EXPECT_EQ(findLabel(f.e(), 12), 20);
  // No match answers 0 and still sets currentLabel to the id asked for; an empty table also
  // answers 0.
  EXPECT_EQ(findLabel(f.e(), 99), 0);
  EXPECT_EQ(f.e().st.vm.currentLabel, 99);
  ASSERT_EQ(enterBlock(f.e(), 1, 0), 1);  // L = 0
  EXPECT_EQ(findLabel(f.e(), 7), 0);
  EXPECT_EQ(f.e().st.vm.currentLabel, 7);
}

struct AtLabelCase {
  const char* name;
  // Index into the label words; the odd indices hold code offsets.
  int hint;
  uint16_t pc;
  bool hit;
  int newHint;
  int16_t label;  // currentLabel afterwards (starts at -5)
};

// kLabels' codeOffset words sit at indices 1, 3, 5, 7, 9 with offsets 0, 4, 4, 10, 20.
const AtLabelCase kAtLabelCases[] = {
    {"start of the block", 1, 0, true, 1, 7},
    {"walks forward from the hint", 1, 10, true, 7, 3},
    {"first of two labels on one offset", 3, 4, true, 3, 3},
    {"hint on the second of two", 5, 4, true, 5, 9},
    {"between labels", 1, 6, false, 1, -5},
    {"past the last label", 7, 30, false, 7, -5},
    {"backward jump behind the hint", 9, 4, true, 3, 3},
    {"backward jump to the first label", 7, 0, true, 1, 7},
    {"backward jump to no label", 9, 5, false, 9, -5},
    {"hint beyond the table starts over", 11, 10, true, 7, 3},
    {"far hint", 301, 20, true, 9, 12},
    {"hint beyond the table, no label: the hint starts over", 11, 6, false, 1, -5},
};

TEST(AtLabel, FollowsTheHintRules) {
  ScenarioFixture f({storedEntry(blockBytes(kLabels, Bytes(24, 0), ""))});
  ASSERT_EQ(enterBlock(f.e(), 0, 0), 1);
  // The cases show the hint rules together. A hit sets currentLabel and moves labelHint to the
  // matching offset's index. Among equal offsets, the first at or after the hint wins. If the
  // hint's offset lies past pc, the search restarts at index 1. A miss leaves both the hint and
  // currentLabel alone, except that a hint beyond the 10 words restarts at 1 even without a hit.
  for (const AtLabelCase& c : kAtLabelCases) {
    SCOPED_TRACE(c.name);
    VmState& vm = f.e().st.vm;
    vm.labelHint = c.hint;
    vm.pc = c.pc;
    vm.currentLabel = -5;
    EXPECT_EQ(atLabel(f.e()), c.hit);
    EXPECT_EQ(vm.labelHint, c.newHint);
    EXPECT_EQ(vm.currentLabel, c.label);
  }
}

TEST(AtLabel, SteppingThroughTheCodeMeetsEveryLabelOnce) {
  ScenarioFixture f({storedEntry(blockBytes({{1, 0}, {2, 3}, {3, 8}}, Bytes(12, 0), ""))});
  ASSERT_EQ(enterBlock(f.e(), 0, 0), 1);
  std::vector<int> met;
  // With offsets 0, 3 and 8 in 12 code bytes, each label fires at exactly one pc, in order.
  for (uint16_t pc = 0; pc < 12; ++pc) {
    f.e().st.vm.pc = pc;
    if (atLabel(f.e())) met.push_back(f.e().st.vm.currentLabel);
  }
  EXPECT_EQ(met, (std::vector<int>{1, 2, 3}));
}

TEST(AtLabel, EmptyLabelTableNeverReportsALabel) {
  ScenarioFixture f({storedEntry(blockBytes({}, Bytes(8, 0), ""))});
  ASSERT_EQ(enterBlock(f.e(), 0, 0), 1);
  // Hints 1 and 3 both point past an empty table, and neither may report a label.
  for (int hint : {1, 3}) {
    f.e().st.vm.labelHint = hint;
    EXPECT_FALSE(atLabel(f.e()));
  }
}

TEST(CgPreviewIndex, MapsTheTitlesRuns) {
  // Each run is probed on both sides of its edges: 2000 … 2017 give 0, 2018 … 2029 give 58, and
  // 2030 … 2035 give 1. Numbers outside any run, negatives included, give -1, while 3004 gives -2.
  const std::pair<int, int> rows[] = {{1999, -1}, {2000, 0},  {2017, 0},  {2018, 58}, {2029, 58},
                                      {2030, 1},  {2035, 1},  {2036, -1}, {2077, -1}, {2078, 2},
                                      {2087, 2},  {2988, 32}, {2989, 32}, {2990, 33}, {2991, 33},
                                      {3000, -1}, {3003, -1}, {3004, -2}, {-7, -1}};
  for (auto [picture, index] : rows) EXPECT_EQ(cgPreviewIndex(picture), index) << picture;
}

}  // namespace
}  // namespace pendrelo
