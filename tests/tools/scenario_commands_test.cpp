// asm, disasm and opcodes, run as the built pendrelo-tool; an assembled archive run headless.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <sstream>

#include "base/le.h"
#include "base/sjis.h"
#include "persist/save_page.h"
#include "support/paths.h"
#include "support/scenario_files.h"
#include "support/startup_pictures.h"

namespace pendrelo {
namespace {

namespace fs = std::filesystem;
using testing::writeText;

// out holds stdout and stderr together because the command redirects 2>&1. exitCode stays -1 if
// the tool cannot be started or did not exit normally.
struct ToolResult {
  int exitCode = -1;
  std::string out;
};

// Our own temporary paths; quoted for the shell all the same.
std::string quoted(const std::string& s) {
  std::string q = "'";
  // Each single quote becomes '\'' to close the quoting, add an escaped quote and reopen: a'b
  // becomes 'a'\''b'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  q += "'";
  return q;
}

ToolResult tool(const std::vector<std::string>& args) {
  std::string command = quoted(testing::toolBinary());
  for (const std::string& a : args) {
    command += " ";
    command += quoted(a);
  }
  command += " 2>&1";
  ToolResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string scenarioSource(const std::string& name) {
  return testing::sourceDir() + "/tests/vm/scenarios/" + name;
}

TEST(ScenarioTool, OpcodesListsAllEntries) {
  ToolResult r = tool({"opcodes"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "opcode\tname\toperands\tstate");
  int count = 0;
  while (std::getline(lines, line)) {
    // rfind at position 0 checks that each line starts with its own number. After the header the
    // count must reach 257, so opcodes run 0 to 256.
    EXPECT_EQ(line.rfind(std::to_string(count) + "\t", 0), 0u) << line;
    ++count;
  }
  EXPECT_EQ(count, 257);
  EXPECT_NE(r.out.find("125\tinvalid_125\t-\tsupported"), std::string::npos);
  EXPECT_NE(r.out.find("236\tmessage_box\tSE\tsupported"), std::string::npos);
  EXPECT_NE(r.out.find("82\topen_url\tS\tsupported"), std::string::npos);
  EXPECT_EQ(r.out.find("not yet"), std::string::npos);  // every command is built
  EXPECT_NE(r.out.find("160\tnop_160\tEEEEEW\tsupported"), std::string::npos);
}

TEST(ScenarioTool, DisasmOutputAssemblesToTheSameBlock) {
  std::string dir = testing::freshFolder("scenario_tool_roundtrip");
  for (const char* name : {"flow.scn", "texts.scn", "every_opcode.scn"}) {
    // Each file is assembled, disassembled and reassembled, and both binaries must be identical.
    ASSERT_EQ(tool({"asm", scenarioSource(name), dir + "/a.bin"}).exitCode, 0) << name;
    ToolResult d = tool({"disasm", dir + "/a.bin"});
    ASSERT_EQ(d.exitCode, 0) << d.out;
    writeText(dir + "/b.scn", d.out);
    ASSERT_EQ(tool({"asm", dir + "/b.scn", dir + "/b.bin"}).exitCode, 0) << d.out;
    EXPECT_EQ(testing::readText(dir + "/a.bin"), testing::readText(dir + "/b.bin")) << name;
  }
}

TEST(ScenarioTool, AsmErrorsNameTheLineAndLeaveNoOutput) {
  std::string dir = testing::freshFolder("scenario_tool_error");
  writeText(dir + "/bad.scn", "label 0\n  w[1] = 1 +\n");
  ToolResult r = tool({"asm", dir + "/bad.scn", dir + "/out.bin"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("bad.scn:2: "), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir + "/out.bin"));
  EXPECT_EQ(tool({"asm", dir, dir + "/out.bin"}).exitCode, 1);  // a folder is no source
  EXPECT_EQ(tool({"disasm", dir}).exitCode, 1);
  EXPECT_FALSE(fs::exists(dir + "/out.bin"));
  EXPECT_EQ(tool({"asm", "--archive", dir + "/sall.snl", scenarioSource("flow.scn"),
                  scenarioSource("flow.scn")})
                .exitCode,
            1);  // block 5 given twice
  EXPECT_FALSE(fs::exists(dir + "/sall.snl"));
}

TEST(ScenarioTool, AnAssembledArchiveRunsHeadless) {
  std::string game = testing::freshFolder("scenario_tool_game");
  testing::writeStartupPictures(game);
  std::string home = testing::freshFolder("scenario_tool_home");
  // Block 5 sets w[1] to 42 and calls block 48 at label 10, which computes 42 / 2 - 6 = 15. Stored
  // into field 0x0F00, that value reads back as 0x0F00. After the return, label 1 sets w[3] to
  // 0x0F00 + 1 = 0x0F01.
  writeText(game + "/boot.scn", R"(
block 5
label 0
  w[1] = 6 * 7
  callblock 48, 10, 1
label 1
  w[3] = w[2] + 1
  end
)");
  writeText(game + "/story.scn", R"(
block 48
label 10
  w[2].0x0F00 = w[1] / 2 - 6    ; 15, the field's maximum
  return
)");
  ToolResult a =
      tool({"asm", "--archive", game + "/sall.snl", game + "/boot.scn", game + "/story.scn"});
  ASSERT_EQ(a.exitCode, 0) << a.out;
  // One headless pass runs the assembled archive, and the dump records words and reports.
  testing::RunResult run = testing::runEngine(
      {"--headless", "--home", home, "--game", game, "--passes", "1", "--dump", home + "/d.json"});
  auto dump = nlohmann::json::parse(testing::readText(home + "/d.json"));
  EXPECT_EQ(dump["words"][1], 42);
  EXPECT_EQ(dump["words"][2], 0x0F00);
  EXPECT_EQ(dump["words"][3], 0x0F01);
  EXPECT_EQ(dump["words"][64], 1);  // block 48 seen on the return
  // No reports are expected; the engine's output is shown if any appear.
  EXPECT_TRUE(dump["reports"].empty()) << run.output;
}

TEST(SaveInfoTool, ListsEverySlotAndWarnsAboutADamagedPage) {
  const std::string dir = testing::freshFolder("save_info");
  std::vector<uint8_t> page = emptyPageImage();
  // Slot 2 gets a header, and its record gets two little-endian 16-bit values, 12 and 40, which
  // save-info prints as block and label.
  SlotHeader h{0, sjis::fromUtf8("第二話"), 1767225600, 1, 3, -1, 0};
  writeSlotHeader(
      std::span<uint8_t, kSlotHeaderBytes>(page.data() + slotHeaderOffset(2), kSlotHeaderBytes), h);
  storeLe16(&page[slotRecordOffset(2)], 12);
  storeLe16(&page[slotRecordOffset(2) + 2], 40);
  std::ofstream(dir + "/SAVE01.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
  ToolResult r = tool({"save-info", dir + "/SAVE01.DAT"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // Untouched slot 0 lists as empty.
  EXPECT_NE(r.out.find("0\tempty\n"), std::string::npos) << r.out;
  EXPECT_NE(
      r.out.find("2\tsaved\t2026-01-01 00:00:00 UTC\tday 3 (shown)\tblock 12\tlabel 40\t第二話\n"),
      std::string::npos)
      << r.out;

  // A five-byte file is too short for a page, so save-info exits 1.
  std::ofstream(dir + "/SAVE02.DAT", std::ios::binary) << "short";
  r = tool({"save-info", dir + "/SAVE02.DAT"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("too short"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace pendrelo
