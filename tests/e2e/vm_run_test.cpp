// Scenario blocks run headless through the engine binary; their words and reports are checked.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/scenario_files.h"
#include "support/startup_pictures.h"
#include "vm_bytes.h"

namespace pendrelo::testing {
namespace {

using nlohmann::json;

// Result of one engine pass: its exit code and the parsed dump, whose "words" array word() indexes
// as 16-bit values.
struct BlockRun {
  int exitCode = -1;
  json dump;
  uint16_t word(int k) const { return dump["words"][static_cast<size_t>(k)].get<uint16_t>(); }
};

// Writes sall.snl with the given blocks (index = block number) and runs one pass.
BlockRun runBlocks(const std::string& name, const std::map<int, Bytes>& blocks) {
  // Folders are named after the case, so each run writes its archive and dump apart from the
  // others.
  std::string game = freshFolder("vm_" + name + "_game"),
              home = freshFolder("vm_" + name + "_home");
  // The map is ordered, so rbegin() is the highest block number; blocks {5, 6, 48} give 49
  // entries, and numbers with no block stay empty.
  std::vector<Bytes> entries(static_cast<size_t>(blocks.rbegin()->first) + 1);
  for (const auto& [n, block] : blocks) entries[static_cast<size_t>(n)] = storedEntry(block);
  writeArchive(game + "/sall.snl", entries);
  writeStartupPictures(game);
  std::string dumpPath = home + "/dump.json";
  RunResult r = runEngine(
      {"--headless", "--home", home, "--game", game, "--passes", "1", "--dump", dumpPath});
  BlockRun run;
  run.exitCode = r.exitCode;
  // With no callback and exceptions off, a missing or broken dump parses to a discarded value
  // instead of throwing, and the expectation below then prints the engine's output.
  run.dump = json::parse(readText(dumpPath), nullptr, false);
  EXPECT_FALSE(run.dump.is_discarded()) << r.output;
  return run;
}

// Postfix order: both immediates are pushed, then the operator; expr() closes the expression with
// 0xFF.
Bytes binary(uint16_t a, uint16_t b, uint8_t op) {
  return expr({imm(a), imm(b), opr(op)});
}

// The expected words pin down the operator codes: 20 adds (7 + 3 = 10), 21 subtracts (3 − 7 = −4 =
// 65532), 22 multiplies, 23 divides (−7 / 2 = −3 = 65533, truncated) and 24 takes the remainder
// (−7 % 2 = −1 = 65535).
TEST(VmRun, EveryOperatorMasksAndClamping) {
  Code c;
  c.label(0);
  const std::pair<uint8_t, uint8_t> cmp[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}};
  // Comparisons 0 to 5 of 7 against 3 go to words 1 to 6 and give 1, 0, 1, 0, 1, 0; word 24 later
  // shows code 3 giving 1 for 7 against 7.
  for (auto [op, k] : cmp) c.assign(k, 0xFFFF, binary(7, 3, op));  // 7 op 3
  c.assign(7, 0xFFFF, expr({imm(0), opr(10)}))                     // !0
      .assign(8, 0xFFFF, binary(5, 0, 11))                         // 5 && 0
      .assign(9, 0xFFFF, binary(0, 4, 12))                         // 0 || 4
      .assign(10, 0xFFFF, binary(7, 3, 20))
      .assign(11, 0xFFFF, binary(3, 7, 21))  // -4 kept as a pattern under the whole mask
      .assign(12, 0xFFFF, binary(7, 3, 22))
      .assign(13, 0xFFFF, binary(7, 2, 23))
      .assign(14, 0xFFFF, binary(7, 3, 24))
      .assign(16, 0xFFFF, binary(3, 0, 23))                                  // / 0 is 0
      .assign(17, 0xFFFF, expr({imm(0), imm(7), opr(21), imm(2), opr(23)}))  // -7 / 2
      .assign(18, 0xFFFF, expr({imm(0), imm(7), opr(21), imm(2), opr(24)}))  // -7 % 2
      .assign(19, 0x00FF, binary(0, 1, 21))         // negative under a part mask: 0
      .assign(20, 0x007F, expr({imm(300)}))         // clamped to 127
      .assign(21, 0x0101, expr({imm(3)}))           // lowest run only, clamped to 1
      .assign(22, 0x00F0, expr({fld(10, 0xFFFF)}))  // 10 into bits 4–7
      .assign(23, 0xFFFF, expr({fld(22, 0x00F0), fld(12, 0x0007), opr(20)}))  // 10 + (21 & 7)
      .assign(24, 0xFFFF, expr({imm(1), imm(2), imm(3), opr(22), opr(20), imm(7), opr(3)}))
      .raw({0x11});
  BlockRun r = runBlocks("operators", {{5, c.block()}});
  const std::pair<int, uint16_t> expected[] = {
      {1, 1},      {2, 0},   {3, 1},      {4, 0},   {5, 1},     {6, 0},   {7, 1},  {8, 0},
      {9, 1},      {10, 10}, {11, 65532}, {12, 21}, {13, 3},    {14, 1},  {16, 0}, {17, 65533},
      {18, 65535}, {19, 0},  {20, 127},   {21, 1},  {22, 0xA0}, {23, 15}, {24, 1},
  };
  // Word 23 reads 15 because field 22 under mask 0x00F0 reads back as 10 and word 12 (21) under
  // mask 7 is 5.
  for (auto [k, v] : expected) EXPECT_EQ(r.word(k), v) << "word " << k;
  EXPECT_EQ(r.word(241) & 0x01C0, 0x040);  // end of the play-through: back to the main menu
  EXPECT_TRUE(r.dump["reports"].empty()) << r.dump["reports"];
}

// Word 30 reads 0, so the switch takes case 0 to A, which sets word 31 to 1 and jumps past B and D
// to C.
TEST(VmRun, SwitchJumpsCallsReturnsAndBlocks) {
  Code b5;
  b5.label(0)
      .raw({0x09, 30})
      .u16(0xFFFF)
      .target("D")
      .raw({2, 0})
      .target("A")
      .raw({1})
      .target("B")
      .mark("A")
      .assign(31, 0xFFFF, expr({imm(1)}))
      .raw({0x08})
      .target("C")
      .mark("B")
      .assign(31, 0xFFFF, expr({imm(2)}))
      .mark("D")
      .assign(31, 0xFFFF, expr({imm(3)}))
      .mark("C")
      .raw({0x12})
      .raw(expr({imm(0)}))
      .target("E")  // 0: jump
      .assign(32, 0xFFFF, expr({imm(99)}))
      .mark("E")
      .raw({0x12})
      .raw(expr({imm(1)}))
      .target("E")  // not 0: skip the target
      .assign(33, 0xFFFF, expr({imm(1)}))
      .raw({0x0B})
      .raw(expr({imm(10)}))
      .raw(expr({imm(11)}))  // call label 10, back at 11
      .assign(34, 0xFFFF, expr({imm(99)}))
      .label(11)
      .assign(35, 0xFFFF, expr({fld(36, 0xFFFF), imm(1), opr(20)}))
      .raw({0x10})
      .raw(expr({imm(6)}))
      .raw(expr({imm(20)}))
      .raw(expr({imm(12)}))
      .assign(37, 0xFFFF, expr({imm(99)}))
      .label(12)
      .assign(38, 0xFFFF, expr({fld(39, 0xFFFF), imm(2), opr(22)}))
      .raw({0x0C})
      .u16(13)  // goto label 13
      .assign(42, 0xFFFF, expr({imm(99)}))
      .label(10)
      .assign(36, 0xFFFF, expr({imm(5)}))
      .raw({0x0D})
      .label(13)
      .raw({0x0A})
      .raw(expr({imm(48)}));
  // Block 6 is entered only at label 20 by the cross-block call, so label 0's write to word 40
  // never happens and word 40 stays 0.
  Code b6;
  b6.label(0).assign(40, 0xFFFF, expr({imm(1)})).raw({0x0D});
  b6.label(20).assign(39, 0xFFFF, expr({imm(21)})).raw({0x0D});
  Code b48;
  b48.label(0).assign(41, 0xFFFF, expr({imm(1)})).raw({0x11});
  BlockRun r = runBlocks("flow", {{5, b5.block()}, {6, b6.block()}, {48, b48.block()}});
  // Word 35 is 6 because the local call to label 10 set word 36 to 5 before returning; word 38 is
  // 42 because the call into block 6 set word 39 to 21 before returning at label 12.
  const std::pair<int, uint16_t> expected[] = {
      {31, 1}, {32, 0},  {33, 1},  {34, 0}, {35, 6}, {36, 5},
      {37, 0}, {38, 42}, {39, 21}, {40, 0}, {41, 1}, {42, 0},
  };
  for (auto [k, v] : expected) EXPECT_EQ(r.word(k), v) << "word " << k;
  EXPECT_EQ(r.word(64) & 1, 1);  // block 48 seen when the play-through ended there
  EXPECT_EQ(r.dump["currentScenario"], 48);
  // Both calls returned and the jump to block 48 adds no frame, so no frames are left.
  EXPECT_EQ(r.dump["frameDepth"], 0);
  EXPECT_TRUE(r.dump["reports"].empty()) << r.dump["reports"];
}

// fatal is the report code the case must raise; frameDepth is the call depth the dump must show
// when the run stops.
struct FatalCase {
  const char* name;
  Bytes code;
  int fatal;
  int frameDepth;
};

// Remainder by zero is fatal (code 9), while division by zero gives 0 in the operator test.
TEST(VmRun, FatalPathsReportWithThePositionLine) {
  Code modulo, noFrame, tenth, unknown, runsOff, invalid;
  modulo.label(0).assign(1, 0xFFFF, expr({imm(1)})).assign(2, 0xFFFF, binary(5, 0, 24)).raw({0x11});
  noFrame.label(0).raw({0x0D});
  // Label 3 calls itself with label 3 as its return point, so frames pile up until the fatal stops
  // the run with ten of them.
  tenth.label(0).label(3).raw({0x0B}).raw(expr({imm(3)})).raw(expr({imm(3)}));
  unknown.label(0).raw({0x02});
  runsOff.label(0).assign(1, 0xFFFF, expr({imm(1)}));  // no end: pc reaches the string area
  invalid.label(0).raw({0x00, 125});
  const FatalCase cases[] = {
      {"modulo", modulo.block(), 9, 0},
      {"noframe", noFrame.block(), 8, 0},
      {"tenth", tenth.block(), 9, 10},
      {"unknown", unknown.block(), 9, 0},
      {"runsoff", runsOff.block({'x', 0}), 9, 0},
      {"invalid", invalid.block(), 9, 0},
  };
  for (const FatalCase& c : cases) {
    BlockRun r = runBlocks(c.name, {{5, c.code}});
    EXPECT_EQ(r.exitCode, 1) << c.name;
    ASSERT_EQ(r.dump["reports"].size(), 1u) << c.name << r.dump["reports"];
    const json& report = r.dump["reports"][0];
    EXPECT_EQ(report["kind"], "fatal") << c.name;
    EXPECT_EQ(report["code"], c.fatal) << c.name;
    std::string text = report["text"];
    std::string prefix = "致命的エラー[" + std::to_string(c.fatal) + ":";
    // rfind with position 0 only matches at the start, so this checks that the text begins with
    // the prefix.
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << c.name << text;
    EXPECT_NE(text.find("\nシナリオNo.5 位置 "), std::string::npos) << c.name << text;
    EXPECT_EQ(r.dump["frameDepth"], c.frameDepth) << c.name;
  }
}

// The fatal comes from 0x02 after label 7, and word 1 being 1 shows that the assignment before it
// ran.
TEST(VmRun, TheFatalPositionLineNamesTheLabelReached) {
  Code c;
  c.label(0).assign(1, 0xFFFF, expr({imm(1)})).label(7).raw({0x02});
  BlockRun r = runBlocks("position", {{5, c.block()}});
  ASSERT_EQ(r.dump["reports"].size(), 1u);
  std::string text = r.dump["reports"][0]["text"];
  EXPECT_NE(text.find("シナリオNo.5 位置 7[] CG 0"), std::string::npos) << text;
  EXPECT_EQ(r.word(1), 1);
  EXPECT_EQ(r.dump["currentLabel"], 7);
}

}  // namespace
}  // namespace pendrelo::testing
