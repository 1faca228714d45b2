// The soak: the demo played over and over in one engine, headless. Each loop watches the opening
// movie, opens the configuration screen, plays the story with a look at the log, saves at the
// choice, reads the letter, then loads that save from the title, lights the lamp and replays the
// dawn from the extras — every transition of the demo on the way. Across the loops nothing may be
// reported, the heap may not grow once the first loop has warmed the caches, and every picture
// looked at in loop 1 must look the same in every later loop. CTest runs a few loops; bench/soak.sh
// runs ten virtual hours.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "core/engine.h"
#include "host/headless/headless_host.h"
#include "live_heap.h"
#include "shell/dump.h"
#include "shell/startup.h"
#include "support/paths.h"
#include "support/scenario_files.h"

namespace pendrelo::testing {
namespace {

constexpr int kCtestLoops = 4;
constexpr int kMovieWord = 6;
constexpr size_t kMarksPerLoop = 27;  // loop 0 has no extras before its movie: three fewer
constexpr int64_t kHeapSlack = 64 * 1024;

// Where the story stands at each mark: block, label and w[3] (1 the letter, 2 the lamp). The
// save and load screens are checked by place only: their slots show the time of saving.
struct Place {
  int block, label, path;
  bool picture;
};
const std::map<std::string, Place> kPlaces = {
    {"extras", {6, 0, 2, true}},         {"replay", {48, 4, 2, true}},
    {"extras-again", {6, 0, 2, true}},   {"movie", {5, 0, 2, true}},
    {"title", {5, 0, 2, true}},          {"config", {4, 0, 2, true}},
    {"config-dragged", {4, 0, 2, true}}, {"harbour", {48, 0, 0, true}},
    {"mio", {48, 0, 0, true}},           {"log", {48, 0, 0, true}},
    {"crossfade", {48, 1, 0, true}},     {"choice", {48, 1, 0, true}},
    {"save-screen", {3, 2, 0, false}},   {"choice-after-save", {48, 1, 0, true}},
    {"letter", {48, 2, 1, true}},        {"letter-scroll", {48, 2, 1, true}},
    {"mosaic", {48, 4, 1, true}},        {"dawn", {48, 4, 1, true}},
    {"end", {48, 4, 1, true}},           {"title-again", {5, 0, 1, true}},
    {"load-screen", {2, 2, 1, false}},   {"loaded", {48, 1, 0, true}},
    {"rule", {48, 3, 2, true}},          {"lamp", {48, 3, 2, true}},
    {"dawn-again", {48, 4, 2, true}},
};  // the title plays the opening movie while this word is 0

// Builds the input script: events at absolute virtual times, written as the loops advance.
class SoakScript {
 public:
  void at(uint32_t ms, const std::string& event) { text_ << ms << ' ' << event << '\n'; }
  // A mark the harness acts on when the engine reaches it (see Soak::mark).
  void mark(uint32_t ms, int loop, const std::string& what) {
    at(ms, "dump soak:" + std::to_string(loop) + ':' + what);
  }
  std::string text() const { return "clock 1767225600\n" + text_.str(); }

  // One loop from `start`, the click that ended the previous story (0: the start of the run).
  // The first loop of a run also gives the traveller's name. Returns the loop's last click.
  uint32_t loop(uint32_t start, int n, bool first) {
    if (!first) start = extras(start, n);
    mark(start + 1500, n, "movie");
    at(start + 2000, "click 400 300");  // skips the movie
    mark(start + 3000, n, "title");
    mark(start + 3000, n, "heap");
    at(start + 3400, "click 400 511");  // せってい
    mark(start + 4400, n, "config");
    at(start + 4600, "press 240 160");  // the master volume dragged down …
    at(start + 4800, "move 170 160");
    at(start + 5000, "release 170 160");
    mark(start + 5200, n, "config-dragged");
    at(start + 5400, "rclick 400 300");  // … and left without keeping it
    const uint32_t choice = story(start + 7000, n, first);
    const uint32_t end = letter(choice, n);
    return lamp(end, n);
  }

 private:
  // From the title's はじめから to the choice, with the log opened at Mio's first line and a
  // save from the choice; returns when the choice can be taken.
  uint32_t story(uint32_t t, int n, bool named) {
    at(t, "click 400 405");
    if (named) {
      at(t + 1400, "click 56 248");  // katakana, ナ, ギ, 決定
      at(t + 1700, "click 125 248");
      at(t + 2000, "click 150 298");
      at(t + 3000, "click 56 448");
      t += 6000;
    }
    mark(t + 3800, n, "harbour");
    at(t + 4000, "click 400 300");
    at(t + 8000, "click 400 300");
    mark(t + 11800, n, "mio");
    at(t + 12000, "wheel 1");  // the log over the scene
    mark(t + 13000, n, "log");
    at(t + 13200, "rclick 400 300");
    at(t + 14000, "click 400 300");  // the crossfade into the keeper's room
    mark(t + 14300, n, "crossfade");
    at(t + 18000, "click 400 300");
    at(t + 22000, "click 400 300");
    mark(t + 25800, n, "choice");
    at(t + 26000, "click 645 452");  // SAVE
    mark(t + 27200, n, "save-screen");
    at(t + 27300, "click 240 140");  // slot 2 of the first page
    at(t + 29300, "click 660 545");  // もどる: the story resumes at the room's first line
    at(t + 31200, "click 400 300");
    at(t + 35200, "click 400 300");
    mark(t + 39000, n, "choice-after-save");
    return t + 39200;
  }

  // The title's おまけ: the dawn is replayed from the extras (its scene flag fades it out and
  // ends it), then もどる goes to the title, which plays the movie again.
  uint32_t extras(uint32_t t, int n) {
    at(t + 4000, "click 660 569");
    mark(t + 5500, n, "extras");
    at(t + 6000, "click 400 275");
    mark(t + 9800, n, "replay");
    at(t + 10000, "click 400 300");
    mark(t + 14000, n, "extras-again");
    at(t + 14200, "click 400 455");
    return t + 14200;
  }

  // The letter rises through the screen, the mosaic brings the dawn; returns the last click.
  uint32_t letter(uint32_t c, int n) {
    at(c, "click 400 181");
    mark(c + 3800, n, "letter");
    at(c + 4000, "click 400 300");
    mark(c + 7800, n, "letter-scroll");
    at(c + 12800, "click 400 300");
    at(c + 16800, "click 400 300");
    mark(c + 17150, n, "mosaic");
    mark(c + 20600, n, "dawn");
    at(c + 20800, "click 400 300");
    mark(c + 24600, n, "end");
    at(c + 24800, "click 400 300");
    return c + 24800;
  }

  // つづきから loads the save at the choice; the lamp's rule transition, the dawn again; the
  // movie is made to play again before the last click, which starts the next loop.
  uint32_t lamp(uint32_t f, int n) {
    mark(f + 3800, n, "title-again");
    at(f + 4000, "click 400 471");  // つづきから
    mark(f + 5500, n, "load-screen");
    at(f + 5700, "click 240 140");
    mark(f + 9000, n, "loaded");  // at the room's first line, as saved
    at(f + 9200, "click 400 300");
    at(f + 13200, "click 400 300");
    at(f + 17200, "click 400 217");
    mark(f + 17600, n, "rule");
    mark(f + 21000, n, "lamp");
    at(f + 21200, "click 400 300");
    at(f + 25200, "click 400 300");
    at(f + 29200, "click 400 300");
    mark(f + 33000, n, "dawn-again");
    mark(f + 33100, n, "rewind");
    at(f + 33200, "click 400 300");
    return f + 33200;
  }

  std::ostringstream text_;
};

// Acts on the script's marks: keeps loop 1's pictures and compares every later loop with them,
// samples the heap, and rewinds the movie word.
struct Soak {
  host::HeadlessHost* host = nullptr;
  Engine* engine = nullptr;
  std::string keep;  // a folder for loop 1's pictures and dumps (PENDRELO_SOAK_KEEP), or empty
  std::map<std::string, std::vector<uint8_t>> firstPictures;
  std::vector<std::string> differing, reportsAt, misplaced;
  std::vector<int64_t> heap;  // live bytes by loop, at its title; -1 until sampled
  size_t marks = 0;

  void checkPlace(const std::string& tag, const Place& p) {
    const VmState& vm = engine->st.vm;
    if (vm.currentScenario == p.block && vm.currentLabel == p.label &&
        vm.scenarioWords[3] == p.path)
      return;
    misplaced.push_back(tag + " at " + std::to_string(vm.currentScenario) + "/" +
                        std::to_string(vm.currentLabel) + " path " +
                        std::to_string(vm.scenarioWords[3]));
  }

  void mark(const std::string& tag) {
    std::string fields = tag;
    std::replace(fields.begin(), fields.end(), ':', ' ');
    std::istringstream in(fields);
    std::string soak, what;
    int loop = 0;
    in >> soak >> loop >> what;
    ++marks;
    if (!engine->st.shell.reports.empty() && reportsAt.empty()) reportsAt.push_back(tag);
    const auto place = kPlaces.find(what);
    if (place != kPlaces.end()) {
      // Loop 0 starts from nothing (no path taken yet): places are checked from loop 1 on.
      if (loop > 0) checkPlace(tag, place->second);
      if (!place->second.picture) return;
    }
    if (what == "rewind") {
      engine->st.vm.scenarioWords[kMovieWord] = 0;
    } else if (what == "heap") {
      if (static_cast<size_t>(loop) < heap.size() && liveHeapBytes())
        heap[static_cast<size_t>(loop)] = *liveHeapBytes();
    } else if (loop == 1) {
      firstPictures[what] = host->frame();
      if (!keep.empty()) {
        host->writeScreenshot(keep + "/" + what + ".png");
        writeDump(*engine, keep + "/" + what + ".json");
      }
    } else if (loop > 1 && host->frame() != firstPictures[what]) {
      differing.push_back(tag);
    }
  }
};

// The run: a first loop that also names the traveller, then the loops that are compared with
// loop 1. PENDRELO_SOAK_HOURS asks for as many loops as fill that much virtual time.
struct Plan {
  std::string script;
  int loops = 0;
  uint32_t endMs = 0;
};

Plan plan() {
  const char* hoursText = std::getenv("PENDRELO_SOAK_HOURS");
  const double hours = hoursText ? std::atof(hoursText) : 0.0;
  const auto until = static_cast<uint32_t>(hours * 3600000.0);
  SoakScript script;
  Plan p;
  p.endMs = script.loop(0, 0, true);
  while (hours > 0 ? p.endMs < until : p.loops < kCtestLoops)
    p.endMs = script.loop(p.endMs, ++p.loops, false);
  p.script = script.text();
  return p;
}

TEST(Soak, LoopsOfTheDemoKeepTheirPicturesAndTheHeapAndReportNothing) {
  const Plan p = plan();
  host::InputScript input;
  std::string error;
  ASSERT_TRUE(host::parseInputScript(p.script, input, error)) << error;

  RunOptions options;
  options.headless = true;
  options.homeFolder = freshFolder("soak_home");
  options.gameFolder = demoGameDir();
  options.runMs = p.endMs + 2000;
  host::HeadlessHost host(std::move(input), options.homeFolder);
  Engine engine(host, options);
  Soak soak;
  soak.heap.assign(static_cast<size_t>(p.loops) + 1, -1);
  soak.host = &host;
  soak.engine = &engine;
  if (const char* keep = std::getenv("PENDRELO_SOAK_KEEP")) soak.keep = keep;
  host.setDumpHandler([&soak](const std::string& tag) { soak.mark(tag); });

  const auto began = std::chrono::steady_clock::now();
  ASSERT_EQ(runEngine(engine), StartResult::Ran);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

  std::printf("soak: %d loops after the first, %.2f virtual hours in %.1f s\n", p.loops,
              p.endMs / 3600000.0, seconds);
  for (size_t k = 0; k < soak.heap.size(); ++k) {
    if (k <= 3 || k + 2 >= soak.heap.size() || k % 10 == 0)
      std::printf("soak: loop %zu heap in use %lld bytes\n", k,
                  static_cast<long long>(soak.heap[k]));
  }
  EXPECT_TRUE(engine.st.shell.reports.empty())
      << (soak.reportsAt.empty() ? "after the last mark" : "first seen at " + soak.reportsAt[0]);
  EXPECT_EQ(soak.marks, static_cast<size_t>(p.loops + 1) * kMarksPerLoop - 3);  // all reached
  std::string misplaced;
  for (const std::string& m : soak.misplaced) misplaced += m + "\n";
  EXPECT_TRUE(soak.misplaced.empty()) << misplaced;
  EXPECT_EQ(soak.firstPictures.size(), kMarksPerLoop - 4);  // not the heap, the rewind, the
                                                            // save and load screens
  EXPECT_TRUE(soak.differing.empty())
      << soak.differing.size() << " pictures differ, first " << soak.differing.front();
  if (!liveHeapBytes()) GTEST_SKIP() << "the heap is not counted here (a sanitizer build)";
  ASSERT_EQ(std::count(soak.heap.begin(), soak.heap.end(), -1), 0);  // all sampled
  // Loop 1 fills the caches; from then on the heap stays where loop 1 left it, give or take the
  // glyph cache taking in a rare character.
  const int64_t settled = soak.heap[2];
  for (size_t k = 3; k < soak.heap.size(); ++k) {
    EXPECT_LE(soak.heap[k], settled + kHeapSlack)
        << "loop " << k << " grew the heap by " << soak.heap[k] - settled << " bytes";
  }
}

}  // namespace
}  // namespace pendrelo::testing
