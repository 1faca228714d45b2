// The engine run as a program: the system data and the settings reach the disk and come back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "persist/persist.h"
#include "support/scenario_files.h"
#include "support/startup_pictures.h"
#include "support/temp_folder.h"

namespace pendrelo {
namespace {

using testing::freshFolder;
using testing::readBytes;
using testing::readText;
using testing::runEngine;
using testing::scenarioBlock;
using testing::writeBootBlock;

// Opcode bytes of the boot block's assignment and of the play-through's end.
constexpr uint8_t kAssign = 0x04;
constexpr uint8_t kEndOfPlayThrough = 0x11;

// word := value (an immediate operand), then the end of the play-through.
testing::Bytes setWordAndEnd(uint8_t word, uint16_t value) {
  // The value goes low byte first, in the seventh and eighth bytes.
  return {kAssign,
          word,
          0xFF,
          0xFF,
          0x00,
          0xFF,
          static_cast<uint8_t>(value),
          static_cast<uint8_t>(value >> 8),
          0xFF,
          kEndOfPlayThrough};
}

// Runs the engine headless for one pass with a dump file, expects exit code 0 and returns the
// parsed dump.
nlohmann::json run(const std::string& home, const std::string& game) {
  const std::string dump = home + "/dump.json";
  const testing::RunResult r =
      runEngine({"--headless", "--home", home, "--game", game, "--dump", dump, "--passes", "1"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return nlohmann::json::parse(readText(dump));
}

TEST(SystemDataRun, AWordSetInOneRunIsThereInTheNext) {
  const std::string home = freshFolder("sysdata-home");
  const std::string game = freshFolder("sysdata-game");
  testing::writeStartupPictures(game);
  writeBootBlock(game, scenarioBlock({}, setWordAndEnd(200, 0x1234)));
  run(home, game);
  // Word 200 lands at bytes 200 and 201 of the system data, low byte first.
  const auto file = readBytes(home + "/Documents/QUOR/Sorvane/SAVE00.DAT");
  ASSERT_EQ(file.size(), kSystemDataBytes);
  EXPECT_EQ(file[200], 0x34);
  EXPECT_EQ(file[201], 0x12);
  EXPECT_FALSE(readText(home + "/config/user.reg").empty());
  EXPECT_FALSE(readText(home + "/Documents/QUOR/Sorvane/readme.txt").empty());

  // The second boot block only ends, so word 200 in its dump can only come from the file.
  writeBootBlock(game, scenarioBlock({}, {kEndOfPlayThrough}));
  const nlohmann::json second = run(home, game);
  EXPECT_EQ(second["words"][200], 0x1234);
  EXPECT_TRUE(second["reports"].empty());
}

TEST(SystemDataRun, WithoutAnInstallationStartUpStopsAndNamesTheGameOption) {
  const std::string home = freshFolder("noinstall-home");
  const std::string dump = home + "/dump.json";
  // Without --game the engine stops with exit code 1 but still writes its dump, holding one
  // warning of code 1.
  const testing::RunResult r = runEngine({"--headless", "--home", home, "--dump", dump});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("--game"), std::string::npos) << r.output;
  const nlohmann::json d = nlohmann::json::parse(readText(dump));
  ASSERT_EQ(d["reports"].size(), 1u);
  EXPECT_EQ(d["reports"][0]["kind"], "warning");
  EXPECT_EQ(d["reports"][0]["code"], 1);
}

}  // namespace
}  // namespace pendrelo
