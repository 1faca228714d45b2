// The name entry taken by clicks on the tables and by typed text, the name in the next message
// and after a restart; the scenario's addresses opened only when they are safe.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "input_run.h"
#include "support/loopback_http.h"

namespace pendrelo::testing {
namespace {

// Centres of the screen's elements (buttons in a column at x 12, cells of 25 from (113, 211)).
constexpr const char* kKatakanaButton = "56 248";
constexpr const char* kKeyboardButton = "56 298";
constexpr const char* kConfirmButton = "56 448";
constexpr const char* kCellNa = "125 248";  // katakana row 2, column 1
constexpr const char* kCellGi = "150 298";  // katakana row 4, column 2
constexpr const char* kDialogAccept = "604 373";

GamePictures nameScreenPictures() {
  GamePictures p;
  p.event[1] = solidPng(800, 600, 0xFF182030);
  p.event[41] = solidPng(264, 217, 0xFF506070);
  return p;
}

std::string clicks(int start, std::initializer_list<const char*> points) {
  std::string script;
  for (const char* point : points) {
    script += std::to_string(start) + " click " + point + "\n";
    start += 100;
  }
  return script;
}

struct NameRun : InputRun {
  NameRun(const std::string& name) : InputRun(name, nameScreenPictures()) {}
  void expectNamed(const char* name) {
    const nlohmann::json d = dump("final.json");
    ASSERT_FALSE(d.is_discarded()) << result.output;
    EXPECT_EQ(word(d, 1), 3) << result.output;
    EXPECT_EQ(d["playerName"]["given"], name);
  }
  // Whether the page a dump shows holds the text.
  bool shows(const char* file, const std::string& text) {
    const nlohmann::json d = dump(file);
    for (const auto& line : d["messageLines"])
      if (line.get<std::string>().find(text) != std::string::npos) return true;
    ADD_FAILURE() << d["messageLines"].dump() << result.output;
    return false;
  }
};

TEST(Names, TakenByClicksOnTheTableAndShownInTheNextMessage) {
  NameRun r("names_clicks");
  std::string out;
  ASSERT_TRUE(r.assemble("name_entry.scn", out)) << out;
  r.run(clicks(500, {kKatakanaButton, kCellNa, kCellGi, kConfirmButton}) +
            "1200 dump HOME/message.json\n1200 shot HOME/named.png\n1300 click 400 300\n",
        {"--run-ms", "5000"});
  r.expectNamed("ナギ");
  EXPECT_TRUE(r.shows("message.json", "ようこそ、ナギさん。"));

  // A later start reads the name back from the user settings.
  std::string again;
  ASSERT_TRUE(r.assemble("name_shown.scn", again)) << again;
  r.run("500 dump HOME/message.json\n600 click 400 300\n", {"--run-ms", "3000"});
  EXPECT_TRUE(r.shows("message.json", "おかえり、ナギさん。"));
}

TEST(Names, TakenByTypedTextInTheDialog) {
  NameRun r("names_typed");
  std::string out;
  ASSERT_TRUE(r.assemble("name_entry.scn", out)) << out;
  r.run(clicks(500, {kKeyboardButton}) + "700 shot HOME/dialog.png\n800 text ナギ\n" +
            clicks(900, {kDialogAccept, kConfirmButton}) +
            "1400 dump HOME/message.json\n1500 click 400 300\n",
        {"--run-ms", "5000"});
  r.expectNamed("ナギ");
  EXPECT_TRUE(r.shows("message.json", "ようこそ、ナギさん。"));
}

TEST(Names, TenthCharacterReplacesTheNinthHalfWidthTextIsRefusedAndEscapeCancelsTheDialog) {
  NameRun r("names_limits");
  std::string out;
  ASSERT_TRUE(r.assemble("name_entry.scn", out)) << out;
  std::string script = clicks(500, {kKatakanaButton});
  for (int i = 0; i < 9; ++i) script += clicks(600 + i * 50, {kCellNa});
  // The dialog refuses "ABC" ("決定" stays disabled), so the name stays as the clicks made it.
  script +=
      clicks(1200, {kCellGi, kKeyboardButton}) + "1450 text ABC\n" + clicks(1500, {kDialogAccept});
  // Escape leaves the dialog without taking its text; the screen then confirms the name.
  script += "1700 dump HOME/refused.json\n1800 down Escape\n1810 up Escape\n" +
            clicks(1900, {kConfirmButton}) + "2300 click 400 300\n";
  r.run(script, {"--run-ms", "3500"});
  const nlohmann::json d = r.dump("refused.json");
  ASSERT_FALSE(d.is_discarded()) << r.result.output;
  EXPECT_EQ(d["playerName"]["given"], "ナナナナナナナナギ");
  EXPECT_EQ(InputRun::word(d, 1), 1);  // still in the dialog: nothing was accepted
  r.expectNamed("ナナナナナナナナギ");
}

TEST(Names, ScenarioOpensOnlyWebAddressesAndFilesOfTheGame) {
  InputRun r("open_addresses");
  std::string out;
  ASSERT_TRUE(r.assemble("open_addresses.scn", out)) << out;
  std::ofstream(r.game + "/file-in-game.txt") << "inside";
  std::ofstream(r.game + "/../outside.txt") << "outside";
  r.run("", {"--run-ms", "3000"});
  const nlohmann::json d = r.dump("final.json");
  ASSERT_FALSE(d.is_discarded()) << r.result.output;
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(InputRun::word(d, k), k <= 2 || k == 6 ? 1 : 0) << k;
  const std::string inGame = std::filesystem::canonical(r.game + "/file-in-game.txt").string();
  EXPECT_EQ(d["opened"], nlohmann::json::array({"https://example.org/", inGame}));
  int refused = 0;
  for (const auto& report : d["reports"])
    refused += report["kind"] == "notice" && report["code"] == 5;
  EXPECT_EQ(refused, 3);
  EXPECT_FALSE(std::filesystem::exists(r.game + "/pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// The help menu's update check in a whole run: the installer's settings name the server, the
// menu asks, and the dump's reports hold the confirmations and the page opened in the end.
TEST(Names, UpdateMenuAsksTheServerTheSettingsName) {
  LoopbackHttp server(LoopbackHttp::Mode::Fixed, LoopbackHttp::ok("dtl\r\n1.01\r\n77\r\n"));
  InputRun r("update_menu");
  std::string out;
  ASSERT_TRUE(r.assemble("name_shown.scn", out)) << out;
  r.settings("");  // makes the settings folder
  std::ofstream(r.home + "/config/machine.reg", std::ios::binary)
      << "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUOR\\Pendrelo]\r\n"
      << "\"ver\"=\"1.00\"\r\n\"updateurl\"=\"" << server.folderUrl() << "\"\r\n"
      << "\"updatepage\"=\"https://www.quor.example/download/\"\r\n";
  r.run("500 menu 40208\n1500 dump HOME/after.json\n", {"--run-ms", "3000"});
  const nlohmann::json d = r.dump("after.json");
  ASSERT_FALSE(d.is_discarded()) << r.result.output;
  ASSERT_EQ(d["reports"].size(), 2u) << d["reports"].dump();
  EXPECT_EQ(d["reports"][0]["code"], 8);
  EXPECT_EQ(d["reports"][1]["code"], 6);
  EXPECT_EQ(d["opened"], nlohmann::json::array({"https://www.quor.example/download/"}));
  EXPECT_EQ(d["runState"], 0);
}

}  // namespace
}  // namespace pendrelo::testing
