/*
 * Checks the scenario assembler and disassembler against each other and against hand-built bytes.
 * Most tests assemble source with assembleBlock, print the bytes back with disassembleBlock, and
 * require that assembling the printed source gives the very same bytes. Others pin the exact block
 * layout, the line-numbered error texts, and the 256-deep nesting bound that both directions
 * share. Blocks come from the repository's .scn files, from hand-written bytecode and from a
 * seeded random generator.
 */
#include "vm/assembler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support/paths.h"
#include "support/scenario_files.h"
#include "vm/bytecode.h"
#include "vm/disassembler.h"

namespace pendrelo {
namespace {

namespace fs = std::filesystem;

// Failure is reported with EXPECT rather than ASSERT, so the caller still gets the block's bytes
// and its own comparison runs as well.
std::vector<uint8_t> assemble(const std::string& source) {
  AssembledBlock block;
  std::string error;
  EXPECT_TRUE(assembleBlock(source, block, error)) << error << "\n" << source;
  return block.bytes;
}

std::string disassemble(const std::vector<uint8_t>& bytes) {
  std::string source, error;
  EXPECT_TRUE(disassembleBlock(bytes, -1, source, error)) << error;
  return source;
}

// Every scenario source kept in the repository (*.scn).
std::vector<fs::path> repositorySources() {
  std::vector<fs::path> found;
  // Only these three folders are searched, recursively; one that does not exist is skipped,
  // because the directory iterator would throw on it.
  fs::path root = testing::sourceDir();
  for (const char* dir : {"tests", "demo", "docs"}) {
    if (!fs::exists(root / dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
      if (entry.path().extension() == ".scn") found.push_back(entry.path());
    }
  }
  return found;
}

TEST(Assembler, EveryRepositoryScenarioSurvivesDisassembly) {
  auto sources = repositorySources();
  ASSERT_FALSE(sources.empty());
  for (const fs::path& path : sources) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<uint8_t> first = assemble(text.str());
    std::string source = disassemble(first);
    // Bytes are compared, not text, so the printed source may differ from the file in layout and
    // marker names as long as it encodes the same block.
    EXPECT_EQ(assemble(source), first) << path << "\n" << source;
  }
}

TEST(Assembler, EncodesTheBlockLayout) {
  auto bytes = assemble(R"(
header 0x01020304 7
label 3
  w[2].0x00F0 = 1
label 9
  append_text "あ"
  append_text "b"
  append_text "あ"
  end
)");
  // The assignment takes 9 bytes (opcode 0x04, word 2, the mask 0x00F0 low byte first, then the
  // expression for 1), so label 9 lands at code offset 9. The third append_text reuses offset 0
  // because equal texts share one string, and the string area holds あ's bytes and a terminator,
  // then "b" and its terminator at offset 3.
  std::vector<uint8_t> code = {0x04, 2, 0xF0, 0, 0, 0xFF, 1, 0, 0xFF,  // assignment
                               0,    0, 0,    0,                       // append_text $0
                               0,    0, 3,    0,                       // append_text $3
                               0,    0, 0,    0,                       // the same text again
                               0x11};
  std::vector<uint8_t> expected =
      testing::scenarioBlock({{3, 0}, {9, 9}}, code, {0x82, 0xA0, 0, 'b', 0});
  // The header word 0x01020304 goes low byte first into bytes 0–3 and the 7 into byte 8,
  // overriding what scenarioBlock wrote there.
  expected[0] = 4, expected[1] = 3, expected[2] = 2, expected[3] = 1, expected[8] = 7;
  EXPECT_EQ(bytes, expected);
}

TEST(Assembler, ReportsTheLineOfAnError) {
  struct Case {
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"label 0\n  frobnicate 1\n", "2: unknown command frobnicate"},
      {"  jump @nowhere\n", "1: unknown marker @nowhere"},
      {"  w[1] = (1 + 2\n", "1: expected )"},
      {"  append_text 5\n", "1: expected a text \"…\" or $offset"},
      {"  choice 1, 2\n", "1: choice takes operands EEEES"},
      {"  w[1] = w[255]\n", "1: word 255 cannot be read in an expression"},
      {"@a:\n@a:\n", "2: marker @a defined twice"},
  };
  for (const Case& c : cases) {
    AssembledBlock block;
    std::string error;
    EXPECT_FALSE(assembleBlock(c.source, block, error)) << c.source;
    EXPECT_EQ(error, c.error);
  }
}

// Each nesting level is a recursion of the compiler: past the bound a source gets an error, not
// an exhausted stack (the fuzzer's input nests thousands of parentheses).
TEST(Assembler, BoundsTheNestingOfExpressions) {
  auto nested = [](int depth, const std::string& open, const std::string& close) {
    std::string line = "  w[1] = ";
    for (int i = 0; i < depth; ++i) line += open;
    line += "1";
    for (int i = 0; i < depth; ++i) line += close;
    return line + "\n";
  };
  const std::string tooDeep = "1: parentheses and '!' nest more than 256 deep";
  struct Case {
    std::string source;
    std::string error;  // empty: assembles
  };
  // The bound counts each '(' and each '!' alike: 256 of either assembles and 257 fails. 200
  // repetitions of "!(" already make 400 levels, and 20000 must fail the same way.
  const Case cases[] = {
      {nested(256, "(", ")"), ""},       {nested(257, "(", ")"), tooDeep},
      {nested(256, "!", ""), ""},        {nested(257, "!", ""), tooDeep},
      {nested(200, "!(", ")"), tooDeep}, {nested(20000, "(", ")"), tooDeep},
  };
  for (const Case& c : cases) {
    AssembledBlock block;
    std::string error;
    EXPECT_EQ(assembleBlock(c.source, block, error), c.error.empty()) << c.source.size();
    EXPECT_EQ(error, c.error);
  }
  std::ifstream in(testing::sourceDir() + "/fuzz/seeds/assembler/deep-parentheses",
                   std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream found;
  found << in.rdbuf();
  AssembledBlock block;
  std::string error;
  EXPECT_FALSE(assembleBlock(found.str(), block, error));
  EXPECT_EQ(error, "2: parentheses and '!' nest more than 256 deep");
}

// An expression nested deeper than the source may say is printed as its raw bytes, which
// assemble back to the same block.
TEST(Disassembler, PrintsTooDeepExpressionsRaw) {
  for (int depth : {256, 257, 5000}) {
    // Assigns to the whole of word 1 (mask 0xFFFF) an immediate 1 followed by depth NOT operators,
    // so the nesting grows only with depth.
    std::vector<uint8_t> code = {0x04, 1, 0xFF, 0xFF, kExprOperand, kImmediateWord, 1, 0};
    for (int i = 0; i < depth; ++i) code.insert(code.end(), {kExprOperator, kOpNot});
    code.insert(code.end(), {kExprEnd, 0x11});
    const std::vector<uint8_t> bytes = testing::scenarioBlock({}, code, {});
    const std::string source = disassemble(bytes);
    const bool raw = source.find("w[1] = #[") != std::string::npos;
    // Depth 256 still prints as infix, and only deeper expressions fall back to the raw #[ form.
    // Both forms must reassemble to the identical bytes.
    EXPECT_EQ(raw, depth > 256) << depth;
    EXPECT_EQ(assemble(source), bytes) << depth;
  }
}

TEST(Disassembler, PrintsReadableSource) {
  auto bytes = assemble(R"(
block 5
label 0
  w[245].0x00F0 = !(w[1] > 2) || w[2] == 7 && 1
  unless w[3] - (2 - 1) jump @out
  switch w[4] default @out, 0 @out, any @out
  callblock 6, 0, 1
@out:
  scene_title "第一話", 3
  end
)");
  std::string source = disassemble(bytes);
  EXPECT_NE(source.find("w[245].0x00F0 = !(w[1] > 2) || w[2] == 7 && 1"), std::string::npos);
  // @out is printed under a generated name, so only the @L_ prefix is checked. The parentheses of
  // w[3] - (2 - 1) must be printed back as written.
  EXPECT_NE(source.find("unless w[3] - (2 - 1) jump @L_"), std::string::npos);
  EXPECT_NE(source.find("scene_title \"第一話\", 3"), std::string::npos);
  EXPECT_NE(source.find("callblock 6, 0, 1"), std::string::npos);
}

// Blocks the assembler never made (odd label tables, shared or unused texts, broken bytecode,
// expressions infix cannot say) still come back byte for byte.
TEST(Disassembler, ArbitraryBlocksRoundTripExactly) {
  std::mt19937 rng(1234);
  for (int n = 0; n < 400; ++n) {
    size_t labels = rng() % 5, code = rng() % 80, strings = rng() % 20;
    std::vector<uint8_t> bytes(12 + labels * 4 + code + strings);
    // One byte in four is drawn from 0 … 0x12, so values below 0x13 turn up far more often than
    // they would in uniform random bytes.
    for (auto& b : bytes) b = static_cast<uint8_t>(rng() % 4 == 0 ? rng() % 0x13 : rng());
    // Bytes 4–7 get the label table's byte size (4 per label) and the code size, both
    // little-endian, so the 12-byte header always fits the length. Everything else, the label
    // table included, stays random.
    bytes[4] = static_cast<uint8_t>(labels * 4), bytes[5] = 0;
    bytes[6] = static_cast<uint8_t>(code), bytes[7] = 0;
    std::string source = disassemble(bytes);
    EXPECT_EQ(assemble(source), bytes) << source;
  }
}

TEST(Disassembler, RefusesBlocksWhoseHeaderDoesNotFit) {
  std::string source, error;
  // Twelve bytes whose header declares an 8-byte label table with nothing after it. The second
  // case is shorter than the header itself.
  std::vector<uint8_t> shortBlock = {0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(disassembleBlock(shortBlock, -1, source, error));
  EXPECT_FALSE(disassembleBlock(std::vector<uint8_t>(5), -1, source, error));
}

}  // namespace
}  // namespace pendrelo
