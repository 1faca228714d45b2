// The demo game played headless with its own script (demo/play.input): the title, the story
// down both branches of the choice, back to the title each time, and the close box at the end.
// The dumps the script takes show where the scenario stands; the screenshots that each step
// shows something, and something different.
#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "support/ogg_encode.h"
#include "support/paths.h"
#include "support/scenario_files.h"

namespace pendrelo::testing {
namespace {

struct DemoRun {
  std::string home;
  RunResult result;
};

// One play-through serves every test: the script writes its dumps and shots into the home.
const DemoRun& demoRun() {
  static const DemoRun run = [] {
    DemoRun r;
    r.home = freshFolder("demo_home");
    std::string script = readText(sourceDir() + "/demo/play.input");
    const std::string folder = "screenshots/";
    for (size_t at = 0; (at = script.find(folder, at)) != std::string::npos;) {
      script.replace(at, folder.size(), r.home + "/");
      at += r.home.size() + 1;
    }
    std::ofstream(r.home + "/play.input") << script;
    r.result = runEngine({"--headless", "--home", r.home, "--game", demoGameDir(), "--input",
                          r.home + "/play.input", "--dump", r.home + "/final.json", "--audio-out",
                          r.home + "/play.wav"});
    return r;
  }();
  return run;
}

nlohmann::json dumpOf(const std::string& name) {
  return nlohmann::json::parse(readText(demoRun().home + "/" + name + ".json"), nullptr, false);
}

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

Shot shotAt(const std::string& path) {
  Shot s;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return s;
  image.format = PNG_FORMAT_RGB;
  s.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, s.rgb.data(), 0, nullptr)) return {};
  s.width = static_cast<int>(image.width);
  s.height = static_cast<int>(image.height);
  return s;
}

Shot shotOf(const std::string& name) {
  return shotAt(demoRun().home + "/" + name + ".png");
}

size_t distinctColours(const Shot& s) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < s.rgb.size(); i += 3)
    colours.insert(uint32_t{s.rgb[i]} << 16 | uint32_t{s.rgb[i + 1]} << 8 | s.rgb[i + 2]);
  return colours.size();
}

struct Area {
  int left, top, right, bottom;
  bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The share of the pixels that differ, within `only` when given, leaving out `except`.
double differingShare(const Shot& a, const Shot& b, const std::vector<Area>& except = {},
                      const Area* only = nullptr) {
  size_t differing = 0, counted = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (only != nullptr && !only->holds(x, y)) continue;
      if (std::any_of(except.begin(), except.end(), [&](const Area& r) { return r.holds(x, y); }))
        continue;
      const size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
      ++counted;
      differing +=
          a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    }
  return counted == 0 ? 0 : static_cast<double>(differing) / static_cast<double>(counted);
}

// On the title: the square the lamp's animation draws, and the extras button (greyed until a
// play-through has reached the dawn).
constexpr Area kTitleLamp{586, 146, 666, 226}, kExtrasButton{540, 544, 780, 594};

TEST(Demo, PlaysThroughAndEndsAtTheCloseBox) {
  const DemoRun& run = demoRun();
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  nlohmann::json d = dumpOf("final");
  ASSERT_FALSE(d.is_discarded()) << run.result.output;
  EXPECT_TRUE(d["exitConfirmed"].get<bool>());
  // The only box of the whole play-through is the quit confirmation of the close box: a missing
  // picture or a broken block would have shown its own report.
  ASSERT_EQ(d["reports"].size(), 1u) << d["reports"].dump();
  EXPECT_EQ(d["reports"][0]["kind"], "confirm");
  EXPECT_EQ(d["reports"][0]["text"], "ゲームを終了します。よろしいですか？");
}

// The first play-through asks the traveller's name; Mio calls the traveller by it.
TEST(Demo, TheTravellerIsNamedAtTheStartOfTheStory) {
  ASSERT_EQ(demoRun().result.exitCode, 0) << demoRun().result.output;
  nlohmann::json asking = dumpOf("02b-name-entry");
  ASSERT_FALSE(asking.is_discarded());
  EXPECT_EQ(asking["currentScenario"], 48);
  EXPECT_EQ(asking["playerName"]["given"], "ナギ");  // clicked in, not yet confirmed
  nlohmann::json mio = dumpOf("04-mio");
  ASSERT_FALSE(mio.is_discarded());
  std::string page;
  for (const auto& line : mio["messageLines"]) page += line.get<std::string>();
  EXPECT_NE(page.find("ようこそ、ナギさん。"), std::string::npos) << page;
  // The second play-through does not ask again.
  EXPECT_EQ(dumpOf("11-choice-again")["playerName"]["given"], "ナギ");
  EXPECT_GT(distinctColours(shotOf("02b-name-entry")), 100u);
}

struct Step {
  const char* dump;
  int block, label;
  int starts, path;  // w[2]: play-throughs started; w[3]: 1 the letter, 2 the lamp
};

TEST(Demo, EachStepStandsWhereTheStorySays) {
  const Step steps[] = {
      {"01-title", 5, 0, 0, 0},       {"03-harbour", 48, 0, 1, 0},      {"05-room", 48, 1, 1, 0},
      {"06-choice", 48, 1, 1, 0},     {"07-letter", 48, 2, 1, 1},       {"08-dawn", 48, 4, 1, 1},
      {"10-title-again", 5, 0, 1, 1}, {"11-choice-again", 48, 1, 2, 0}, {"12-lamp", 48, 3, 2, 2},
      {"13-dawn-again", 48, 4, 2, 2}, {"14-title-last", 5, 0, 2, 2},
  };
  ASSERT_EQ(demoRun().result.exitCode, 0) << demoRun().result.output;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.dump);
    nlohmann::json d = dumpOf(s.dump);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["currentScenario"], s.block);
    EXPECT_EQ(d["currentLabel"], s.label);
    EXPECT_EQ(d["words"][2], s.starts);
    EXPECT_EQ(d["words"][3], s.path);
    EXPECT_TRUE(d["reports"].empty()) << d["reports"].dump();
  }
}

TEST(Demo, MioStandsInHerScenesAndWalksOffAtTheEnd) {
  // Her 300 x 520 picture: code 1 puts it at (250, 80), code 2 at (450, 80).
  struct Expect {
    const char* dump;
    int picture, left, alpha;  // picture -1: nobody on stage
  } steps[] = {
      {"04-mio", 100, 250, 255},  // slid in from the right quarter, faded in
      {"05-room", -1, 0, 0},      // a new background empties the stage
      {"06-choice", 100, 250, 255}, {"07-letter", 100, 250, 255},
      {"08-dawn", 100, 250, 255},   {"09-end", 100, 450, 0},  // walked off, faded out
      {"10-title-again", -1, 0, 0}, {"12-lamp", -1, 0, 0},    // she comes after the first line
  };
  ASSERT_EQ(demoRun().result.exitCode, 0) << demoRun().result.output;
  for (const Expect& s : steps) {
    SCOPED_TRACE(s.dump);
    nlohmann::json d = dumpOf(s.dump);
    ASSERT_FALSE(d.is_discarded());
    const nlohmann::json& slots = d["stage"]["slots"];
    if (s.picture < 0) {
      EXPECT_TRUE(slots.empty()) << slots.dump();
      continue;
    }
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0]["picture"], s.picture);
    EXPECT_EQ(slots[0]["left"], s.left);
    EXPECT_EQ(slots[0]["top"], 80);
    EXPECT_EQ(slots[0]["alpha"], s.alpha);
    EXPECT_EQ(slots[0]["motionSpeed"], -1);
  }
}

// The letter rises through the screen in the window scroll; the dawn comes in through its
// prepared mosaic frames, shown coarsest first.
TEST(Demo, TheLetterScrollsAndTheDawnComesInThroughAMosaic) {
  ASSERT_EQ(demoRun().result.exitCode, 0) << demoRun().result.output;
  const nlohmann::json letter = dumpOf("07b-letter-scroll");
  ASSERT_FALSE(letter.is_discarded());
  EXPECT_EQ(letter["currentLabel"], 2);
  EXPECT_EQ(letter["effects"]["displayState"], 2);
  const int top = letter["effects"]["scroll"]["paintY"].get<int>();
  EXPECT_GT(top, 0);
  EXPECT_LT(top, 1200);  // on its way down the 1800-line sheet
  const nlohmann::json dawn = dumpOf("08a-dawn-mosaic");
  ASSERT_FALSE(dawn.is_discarded());
  EXPECT_EQ(dawn["currentLabel"], 4);
  EXPECT_EQ(dawn["effects"]["mosaicLevel"], 4);
  EXPECT_EQ(dawn["effects"]["effectFrame"], 6);  // frame 5: blocks of 24 pixels
  // A mosaic frame has far fewer colours than the drawn scene that follows it.
  EXPECT_LT(distinctColours(shotOf("08a-dawn-mosaic")) * 10, distinctColours(shotOf("08-dawn")));
}

TEST(Demo, ScreenshotsShowAPictureAtEveryStepAndChangeBetweenThem) {
  const char* names[] = {"01-title",  "02-title-hover", "03-harbour",        "04-mio",  "05-room",
                         "06-choice", "07-letter",      "07b-letter-scroll", "08-dawn", "09-end",
                         "12-lamp",   "15-extras",      "16-replay"};
  ASSERT_EQ(demoRun().result.exitCode, 0) << demoRun().result.output;
  std::vector<Shot> shots;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    shots.push_back(shotOf(name));
    ASSERT_EQ(shots.back().width, 800);
    ASSERT_EQ(shots.back().height, 600);
    // Drawn scenes with text have thousands of colours; a blank or flat screen has a few.
    EXPECT_GT(distinctColours(shots.back()), 1000u);
  }
  for (size_t i = 1; i < shots.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_GT(differingShare(shots[i - 1], shots[i]), 0.002);
  }
  // Hovering lights the start button only; the title itself stays.
  EXPECT_LT(differingShare(shots[0], shots[1]), 0.05);
  // Back at the title after a play-through, the screen is the title again, but for the lamp's
  // flicker and the extras button, which the ending has made selectable.
  for (const char* again : {"10-title-again", "14-title-last"}) {
    SCOPED_TRACE(again);
    const Shot title = shotOf(again);
    EXPECT_LT(differingShare(shots[0], title, {kTitleLamp, kExtrasButton}), 0.01);
    EXPECT_GT(differingShare(shots[0], title, {}, &kExtrasButton), 0.3);
  }
}

// The play-through is heard too: the title's music from the start, the story's music with the
// waves under it, and a silence only once the engine has ended.
TEST(Demo, MusicPlaysFromTheTitleOnAndTheOutputCoversTheWholeRun) {
  ASSERT_EQ(demoRun().result.exitCode, 0) << demoRun().result.output;
  std::vector<int16_t> out = readWavSamples(demoRun().home + "/play.wav");
  ASSERT_FALSE(out.empty());
  // The close box comes at 116.8 s; the run ends a little later.
  EXPECT_GT(out.size(), 116u * 44100 * 2);
  EXPECT_LT(out.size(), 119u * 44100 * 2);
  // Music at the "bgmvol" default of 50 (half level): clearly there, never clipped.
  for (int at : {500, 2000, 2900}) EXPECT_GT(rmsLeft(out, at, at + 400), 300) << at;
  for (int at : {7000, 12000, 20000, 30000}) EXPECT_GT(rmsLeft(out, at, at + 1000), 300) << at;
  int16_t peak = 0;
  for (int16_t v : out) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
  EXPECT_LT(peak, 32767);
}

// The title's quit button asks first: "no" keeps the title up, "yes" ends the engine.
TEST(Demo, TheQuitButtonAsksBeforeEnding) {
  std::string home = freshFolder("demo_quit_home");
  // The first click skips the opening movie.
  std::ofstream(home + "/quit.input") << "answer no\n"
                                         "300 click 400 300\n"
                                         "1000 click 400 569\n"
                                         "2000 dump " +
                                             home +
                                             "/after-no.json\n"
                                             "3000 click 400 569\n";
  RunResult r = runEngine({"--headless", "--home", home, "--game", demoGameDir(), "--input",
                           home + "/quit.input", "--dump", home + "/final.json"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  nlohmann::json afterNo = nlohmann::json::parse(readText(home + "/after-no.json"), nullptr, false);
  ASSERT_FALSE(afterNo.is_discarded()) << r.output;
  EXPECT_EQ(afterNo["currentScenario"], 5);
  EXPECT_FALSE(afterNo["exitConfirmed"].get<bool>());
  nlohmann::json d = nlohmann::json::parse(readText(home + "/final.json"), nullptr, false);
  EXPECT_TRUE(d["exitConfirmed"].get<bool>());
  ASSERT_EQ(d["reports"].size(), 2u) << d["reports"].dump();
  for (const auto& report : d["reports"])
    EXPECT_EQ(report["text"], "ゲームを終了します。よろしいですか？");
  EXPECT_EQ(d["words"][2], 0);  // the story never started
}

// Runs the demo headless in `home` with a script whose HOME/ stands for the home folder.
RunResult runDemo(const std::string& home, const std::string& name, std::string script) {
  for (size_t at; (at = script.find("HOME/")) != std::string::npos;)
    script.replace(at, 5, home + "/");
  std::ofstream(home + "/" + name + ".input") << script;
  return runEngine({"--headless", "--home", home, "--game", demoGameDir(), "--input",
                    home + "/" + name + ".input", "--dump", home + "/" + name + "-final.json"});
}

nlohmann::json dumpAt(const std::string& home, const std::string& name) {
  return nlohmann::json::parse(readText(home + "/" + name + ".json"), nullptr, false);
}

void expectSameWords(const nlohmann::json& a, const nlohmann::json& b) {
  EXPECT_EQ(a["currentScenario"], b["currentScenario"]);
  EXPECT_EQ(a["currentLabel"], b["currentLabel"]);
  for (int k = 0; k < 100; ++k) EXPECT_EQ(a["words"][k], b["words"][k]) << "word " << k;
}

// Each run skips the opening movie with a click and the first one gives the traveller's name.
// The story's SAVE button opens the save screen at the choice; the second slot of the first
// page takes the save, the page buttons turn to the second page and back, and もどる returns to
// the story. A second run loads that slot from the title's つづきから.
TEST(Demo, SavesFromTheStoryAndLoadsFromTheTitle) {
  const std::string home = freshFolder("demo_saves_home");
  RunResult first = runDemo(home, "save", R"(clock 1767225600
300 click 400 300
1000 click 400 405
2100 click 56 248
2300 click 125 248
2500 click 56 448
8000 click 400 300
12000 click 400 300
16000 click 400 300
20000 click 400 300
24000 click 400 300
28000 dump HOME/choice.json
28200 click 645 452
29500 click 240 140
31000 shot HOME/save-screen.png
31000 dump HOME/saved.json
31200 click 400 545
32500 dump HOME/page2.json
32700 click 140 545
34000 dump HOME/page1.json
34200 click 660 545
36000 dump HOME/back.json
36500 close
)");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const nlohmann::json choice = dumpAt(home, "choice"), saved = dumpAt(home, "saved");
  ASSERT_FALSE(choice.is_discarded() || saved.is_discarded()) << first.output;
  EXPECT_EQ(choice["currentScenario"], 48);
  EXPECT_EQ(saved["currentScenario"], 3);
  const nlohmann::json& list = saved["saves"];
  EXPECT_EQ(list["slotStatus"], nlohmann::json({0, 7, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(list["labels"][1], "灯台の小部屋");
  EXPECT_EQ(list["labels"][0], "ＮＯ ＤＡＴＡ");
  const std::string date = list["dates"][1];
  EXPECT_NE(date.find("★"), std::string::npos) << date;  // the newest save
  EXPECT_GT(distinctColours(shotAt(home + "/save-screen.png")), 1000u);
  EXPECT_EQ(dumpAt(home, "page2")["saves"]["listedPage"], 1);
  EXPECT_EQ(dumpAt(home, "page2")["saves"]["slotStatus"], nlohmann::json(std::vector<int>(10, 0)));
  EXPECT_EQ(dumpAt(home, "page1")["saves"]["slotStatus"][1], 7);
  expectSameWords(choice, dumpAt(home, "back"));
  EXPECT_EQ(std::filesystem::file_size(home + "/Documents/QUOR/Sorvane/SAVE01.DAT"), 5014680u);

  RunResult second = runDemo(home, "load", R"(clock 1767229200
300 click 400 300
1000 click 400 471
2500 dump HOME/load.json
2700 click 240 140
6000 dump HOME/loaded.json
6000 shot HOME/loaded.png
6500 close
)");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const nlohmann::json load = dumpAt(home, "load"), loaded = dumpAt(home, "loaded");
  ASSERT_FALSE(load.is_discarded() || loaded.is_discarded()) << second.output;
  EXPECT_EQ(load["currentScenario"], 2);
  EXPECT_EQ(load["saves"]["slotStatus"][1], 7);
  expectSameWords(choice, loaded);
  EXPECT_TRUE(loaded["reports"].empty()) << loaded["reports"].dump();
  EXPECT_GT(distinctColours(shotAt(home + "/loaded.png")), 1000u);
}

// The lamp on the title flickers: animation 0 on channel 0 runs while the title waits for a
// button, and what it draws stays within the lamp's square.
TEST(Demo, TheTitlesLampFlickers) {
  const std::string home = freshFolder("demo_lamp_home");
  std::string script = "300 click 400 300\n";
  for (int t = 1000; t <= 4000; t += 100)
    script += std::to_string(t) + " shot HOME/lamp" + std::to_string(t) + ".png\n";
  script += "4100 dump HOME/lamp.json\n4200 close\n";
  RunResult r = runDemo(home, "lamp", script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json d = dumpAt(home, "lamp");
  ASSERT_FALSE(d.is_discarded()) << r.output;
  ASSERT_EQ(d["anim"].size(), 1u) << d["anim"].dump();
  EXPECT_EQ(d["anim"][0]["channel"], 0);
  EXPECT_EQ(d["anim"][0]["number"], 0);
  EXPECT_GT(d["anim"][0]["drawn"].get<int>(), 5);
  const Shot first = shotAt(home + "/lamp1000.png");
  ASSERT_EQ(first.width, 800) << r.output;
  int changed = 0;
  for (int t = 1100; t <= 4000; t += 100) {
    const Shot s = shotAt(home + "/lamp" + std::to_string(t) + ".png");
    ASSERT_EQ(s.width, 800) << t;
    EXPECT_EQ(differingShare(first, s, {kTitleLamp}), 0.0) << t;
    changed += differingShare(first, s, {}, &kTitleLamp) > 0.05;
  }
  EXPECT_GT(changed, 1);
}

// The ending sets the dawn's scene flag; the extras then replay the dawn in the scene mode, and
// the flag at its end takes the game back to the extras on a new pass.
TEST(Demo, TheEndingOpensTheDawnsReplayWhichEndsBackInTheExtras) {
  ASSERT_EQ(demoRun().result.exitCode, 0) << demoRun().result.output;
  auto menuHas = [](const nlohmann::json& d, int command) {
    for (const auto& top : d["menu"]["bar"])
      for (const auto& item : top.value("items", nlohmann::json::array()))
        if (item["command"] == command) return true;
    return false;
  };
  EXPECT_EQ(dumpOf("01-title")["words"][217].get<int>() & 1, 0);
  EXPECT_EQ(dumpOf("09-end")["words"][217].get<int>() & 1, 1);
  const nlohmann::json extras = dumpOf("15-extras"), replay = dumpOf("16-replay"),
                       after = dumpOf("17-after-replay");
  ASSERT_FALSE(extras.is_discarded() || replay.is_discarded() || after.is_discarded());
  EXPECT_EQ(extras["currentScenario"], 6);
  EXPECT_TRUE(menuHas(extras, 40205));  // "エクストラメニューに戻る(&E)"
  EXPECT_EQ(replay["currentScenario"], 48);
  EXPECT_EQ(replay["currentLabel"], 4);
  EXPECT_TRUE(menuHas(replay, 40211));  // "シーンモードメニューに戻る(&S)"
  EXPECT_EQ(after["currentScenario"], 6);
  EXPECT_EQ(after["passes"].get<int>(), extras["passes"].get<int>() + 1);
  EXPECT_FALSE(menuHas(after, 40211));
  for (const nlohmann::json* d : {&extras, &replay, &after})
    EXPECT_TRUE((*d)["reports"].empty()) << (*d)["reports"].dump();
}

// The flag lives in SAVE00.DAT: a later run with that file offers the replay at once, and a run
// without it cannot choose the extras.
TEST(Demo, TheSceneFlagInSave00OffersTheReplayAfterARestart) {
  ASSERT_EQ(demoRun().result.exitCode, 0) << demoRun().result.output;
  const std::string saved = demoRun().home + "/Documents/QUOR/Sorvane/SAVE00.DAT";
  std::ifstream in(saved, std::ios::binary);
  std::vector<char> data{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(data.size(), 235u);
  EXPECT_EQ(data[(217 - 100) * 2] & 1, 1);  // word 217 sits at (217 - 100) * 2
  const std::string script = R"(300 click 400 300
1500 click 660 569
3000 dump HOME/extras.json
3200 click 400 275
7000 dump HOME/replay.json
7200 close
)";
  const std::string home = freshFolder("demo_replay_home"), fresh = freshFolder("demo_fresh_home");
  std::filesystem::create_directories(home + "/Documents/QUOR/Sorvane");
  std::filesystem::copy_file(saved, home + "/Documents/QUOR/Sorvane/SAVE00.DAT");
  RunResult r = runDemo(home, "replay", script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(dumpAt(home, "extras")["currentScenario"], 6);
  EXPECT_EQ(dumpAt(home, "replay")["currentScenario"], 48);
  EXPECT_EQ(dumpAt(home, "replay")["currentLabel"], 4);
  RunResult none = runDemo(fresh, "replay", script);
  ASSERT_EQ(none.exitCode, 0) << none.output;
  EXPECT_EQ(dumpAt(fresh, "extras")["currentScenario"], 5);
}

}  // namespace
}  // namespace pendrelo::testing
