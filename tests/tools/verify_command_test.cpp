// pendrelo-tool verify on the demo installation and on a copy broken three ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/archive_writer.h"
#include "support/temp_folder.h"
#include "tool_run.h"
#include "tools/archive_reader.h"
#include "vm/assembler.h"
#include "vm/opcode_table.h"

namespace pendrelo {
namespace {

using testing::Bytes;
using testing::runTool;
using testing::TempFolder;

// The table row of an archive.
std::string rowOf(const std::string& out, const std::string& archive) {
  size_t row = out.find(archive + " ");
  if (row == std::string::npos) return {};
  return out.substr(row, out.find('\n', row) - row);
}

TEST(ToolVerify, TheDemoIsPlayable) {
  TempFolder dir;
  auto run = runTool(dir, {"verify", testing::demoGameDir()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("verdict: OK"), std::string::npos) << run.out;
  for (const char* archive : {"sall.snl", "gall0.dat", "pall0.dat", "ball.dat", "vall00.dat"}) {
    std::string line = rowOf(run.out, archive);
    ASSERT_GE(line.size(), 2u) << archive;
    EXPECT_EQ(line.substr(line.size() - 2), "ok") << line;
  }
  EXPECT_EQ(run.out.find("MISSING"), std::string::npos);
  EXPECT_NE(run.out.find("choice parts             gall0.dat      3  present"), std::string::npos);
}

std::vector<Bytes> entriesOf(const std::string& path) {
  tool::ArchiveReader archive;
  std::string why;
  EXPECT_TRUE(archive.open(path, why)) << why;
  std::vector<Bytes> entries(archive.count());
  for (uint32_t i = 0; i < archive.count(); ++i) EXPECT_TRUE(archive.read(i, entries[i]));
  return entries;
}

// An opcode of the table that this engine does not carry out (the invalid command when every
// command is built), with a source line that uses it.
std::pair<int, std::string> unsupportedOpcode() {
  const auto& table = opcodeTable();
  for (int op = 0; op < 256; ++op) {
    const OpcodeInfo& info = table[static_cast<size_t>(op)];
    if (info.handler != nullptr ||
        std::string(info.operands).find_first_not_of('E') != std::string::npos)
      continue;
    std::string line = info.name;
    for (size_t k = 0; info.operands[k] != '\0'; ++k) line += k == 0 ? " 1" : ", 1";
    return {op, line};
  }
  return {125, table[125].name};
}

TEST(ToolVerify, NamesACutArchiveACorruptPictureAndAnUnsupportedOpcode) {
  TempFolder dir, game;
  std::filesystem::copy(testing::demoGameDir(), game.path(),
                        std::filesystem::copy_options::recursive);
  // Cut: the voices lose their last 100 bytes, so their last entry lies past the end.
  std::filesystem::resize_file(game / "vall00.dat",
                               std::filesystem::file_size(game / "vall00.dat") - 100);
  // Corrupt: the compressed rows of event picture 10 overwritten half way.
  std::vector<Bytes> pictures = entriesOf(game / "gall0.dat");
  Bytes& png = pictures.at(10);
  for (size_t k = png.size() / 2; k < png.size() / 2 + 64; ++k) png[k] ^= 0x5A;
  testing::writeBytes(game / "gall0.dat", testing::archiveBytes(pictures));
  // Unsupported: a block 49 that uses a command the engine does not carry out.
  auto [opcode, line] = unsupportedOpcode();
  AssembledBlock block;
  std::string error;
  ASSERT_TRUE(assembleBlock("block 49\nlabel 0\n  " + line + "\n  return\n", block, error))
      << error;
  std::vector<Bytes> blocks = entriesOf(game / "sall.snl");
  blocks.resize(50);
  blocks[49] = testing::storedEntry(block.bytes);
  testing::writeBytes(game / "sall.snl", testing::archiveBytes(blocks));

  auto run = runTool(dir, {"verify", game.path()});
  EXPECT_EQ(run.exitCode, 1) << run.out;
  for (const std::string& named :
       {std::string("problem: vall00.dat: the size table promises 100 bytes more"),
        std::string(": lies beyond the end of the file"),
        std::string("problem: gall0.dat entry 10: picture:"),
        "problem: opcode " + std::to_string(opcode) + " (", std::string("verdict: NOT PLAYABLE")}) {
    EXPECT_NE(run.out.find(named), std::string::npos) << named << "\n" << run.out;
  }
  // One bad entry among the event pictures; the healthy archives stay good.
  std::string eventRow = rowOf(run.out, "gall0.dat");
  EXPECT_NE(eventRow.find("     1  BAD"), std::string::npos) << eventRow;
  std::string layers = rowOf(run.out, "pall0.dat");
  ASSERT_GE(layers.size(), 2u);
  EXPECT_EQ(layers.substr(layers.size() - 2), "ok") << layers;
}

TEST(ToolVerify, AFolderWithoutTheScenarioIsNotPlayable) {
  TempFolder dir, game;
  std::filesystem::copy(testing::demoGameDir() + "/gall0.dat", game / "gall0.dat");
  auto run = runTool(dir, {"verify", game.path()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("sall.snl (the scenario) is missing"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("system parts             pall0.dat     40  MISSING"), std::string::npos);
}

}  // namespace
}  // namespace pendrelo
