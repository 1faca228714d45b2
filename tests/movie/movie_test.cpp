// Movies played through the engine over the headless host: where numbered and named movies
// come from, which names are refused, entries that hold no playable movie, the movie's course
// on the virtual clock, and the temporary copies of the "playfailure" mode.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/engine.h"
#include "movie/movie.h"
#include "platform/registry.h"
#include "support/archive_writer.h"
#include "support/engine_fixture.h"
#include "support/paths.h"

namespace pendrelo::testing {
namespace {

namespace fs = std::filesystem;

// The demo's opening movie (three seconds of MPEG-1 system stream) without its prefix.
Bytes openingStream() {
  Bytes entry = readBytes(demoGameDir() + "/mall00.dat");
  // The archive holds one entry: a 4-byte count, a 4-byte size, then the entry.
  EXPECT_GT(entry.size(), 8u + kMoviePrefixBytes);
  return Bytes(entry.begin() + 8 + kMoviePrefixBytes, entry.end());
}

Bytes movieEntry(const Bytes& stream) {
  Bytes entry(kMoviePrefixBytes + stream.size(), 0);
  std::copy(stream.begin(), stream.end(), entry.begin() + kMoviePrefixBytes);
  return entry;
}

struct MovieRig {
  TempFolder home, game;
  TestEngine t;

  explicit MovieRig(const std::string& machineHive = "") : t("", homeOptions(home.path())) {
    if (!machineHive.empty())
      writeText(home / "config/machine.reg",
                "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUOR\\Pendrelo]\r\n" + machineHive);
    settingsLoad(t.e());
    t.e().st.platform.installFolder = game.path() + "/";
    t.e().st.platform.secondaryFolder = game.path() + "/";
    t.e().st.platform.installType = 2;
    EXPECT_TRUE(movieStartup(t.e()));
  }
  ~MovieRig() { movieShutdown(t.e()); }
  void archive(int number, const std::vector<Bytes>& entries) const {
    writeBytes(game / ("mall0" + std::to_string(number) + ".dat"), archiveBytes(entries));
  }
  // Lets virtual time pass, taking the movie's events, until it ends; the time it took.
  int playToEnd(int limitMs) {
    Engine& e = t.e();
    int ms = 0;
    for (; e.st.movie.moviePlaying && ms < limitMs; ++ms) {
      t.host.sleepMs(1);
      host::Message m;
      while (t.host.takeMessage(m, 0))
        if (m.kind == host::MsgKind::MovieNotify) movieEvents(e);
    }
    return ms;
  }
};

TEST(Movies, NumbersMapToFourEntriesAnArchive) {
  struct Case {
    int number, archive, entry;
  } cases[] = {{0, 0, 0}, {3, 0, 3}, {5, 1, 1}, {8, 2, 0}, {41, 10, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(movieLocation(c.number).archive, c.archive) << c.number;
    EXPECT_EQ(movieLocation(c.number).entry, c.entry) << c.number;
  }
}

TEST(Movies, ANamedMovieMayOnlyNameAFileInTheGameFolder) {
  const char* refused[] = {"../x", "/etc/passwd", "a/b",     "a\\b", "..",   "",
                           "C:x",  "CON",         "nul.txt", "com1", "lpt9", "x\n"};
  for (const char* name : refused) EXPECT_FALSE(movieNameIsSafe(name)) << name;
  // "ソ" ends in the byte of a backslash in Shift-JIS, and is no separator.
  const char* accepted[] = {"opening", "op_01", "mall", "\x83\x5C", "console", "a.b"};
  for (const char* name : accepted) EXPECT_TRUE(movieNameIsSafe(name)) << name;
  MovieRig rig;
  EXPECT_EQ(namedMoviePath(rig.t.e(), "../x"), "");
  EXPECT_EQ(namedMoviePath(rig.t.e(), "opening"), rig.game / "opening.dat");
}

TEST(Movies, EntriesWithoutAPlayableMovieFailAndNothingPlays) {
  MovieRig rig;
  const Bytes stream = openingStream();
  Bytes noise(40000);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 131 + (i >> 7));
  // Entries 0-3 of mall00.dat, 4-7 of mall01.dat.
  rig.archive(0, {Bytes(), Bytes(3, 1), Bytes(kMoviePrefixBytes, 0), movieEntry(noise)});
  rig.archive(1, {movieEntry(Bytes(stream.begin(), stream.begin() + 20))});
  Engine& e = rig.t.e();
  for (int number : {0, 1, 2, 3, 4, 6, 40, -1}) {
    EXPECT_FALSE(moviePlay(e, number, 100, 0)) << number;
    EXPECT_FALSE(e.st.movie.moviePlaying) << number;
  }
}

TEST(Movies, AMovieRunsOnTheVirtualClockPausesAndEndsByItself) {
  MovieRig rig;
  rig.archive(0, {Bytes(), movieEntry(openingStream())});
  Engine& e = rig.t.e();
  ASSERT_TRUE(moviePlay(e, 1, 100, 0));
  EXPECT_EQ(e.st.movie.currentMovie, 1);
  EXPECT_EQ(movieStateQuery(e), kMovieRunning);
  rig.t.host.sleepMs(500);
  const std::vector<uint8_t> early = rig.t.host.frame();
  const int64_t at = moviePosition(e);
  EXPECT_NEAR(static_cast<double>(at) / 10000, 510, 40);  // 100 ns units
  moviePauseToggle(e);
  rig.t.host.sleepMs(1000);
  EXPECT_EQ(moviePosition(e), at);
  EXPECT_EQ(rig.t.host.frame(), early);
  moviePauseToggle(e);
  rig.t.host.sleepMs(1000);
  EXPECT_NE(rig.t.host.frame(), early);
  // Three seconds long, half a second of it was paused away above.
  const int rest = rig.playToEnd(5000);
  EXPECT_FALSE(e.st.movie.moviePlaying);
  EXPECT_NEAR(rest, 1500, 200);
  EXPECT_EQ(e.st.movie.currentMovie, -1);
}

TEST(Movies, AMovieCutShortMidStreamEndsWithoutHanging) {
  MovieRig rig;
  const Bytes stream = openingStream();
  rig.archive(0, {movieEntry(Bytes(stream.begin(), stream.begin() + stream.size() / 3))});
  ASSERT_TRUE(moviePlay(rig.t.e(), 0, 100, 0));
  EXPECT_LT(rig.playToEnd(5000), 2000);
  EXPECT_FALSE(rig.t.e().st.movie.moviePlaying);
}

// A damaged stream whose sound changes its shape mid-way (found by the fuzz target) once made
// the resampler read sound planes the frame did not have; it plays without that sound.
TEST(Movies, AStreamWhoseSoundChangesShapeEndsWithoutACrash) {
  MovieRig rig;
  const Bytes entry = readBytes(std::string(PENDRELO_SOURCE_DIR) +
                                "/fuzz/seeds/library-faults/movie-resampler-shape");
  ASSERT_GT(entry.size(), kMoviePrefixBytes);
  rig.archive(0, {entry});
  if (moviePlay(rig.t.e(), 0, 100, 0)) rig.playToEnd(5000);
  EXPECT_FALSE(rig.t.e().st.movie.moviePlaying);
}

TEST(Movies, PlayFailureCopiesEachMovieOnceAndKeepsOnlyTheLastCopy) {
  MovieRig rig("\"playfailure\"=dword:00000001\r\n");
  Engine& e = rig.t.e();
  ASSERT_TRUE(e.st.movie.extractToTemp);
  const std::string folder = e.st.movie.tempFolder;
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(fs::path(folder).parent_path().string() + "/", e.host.tempFolder());
  EXPECT_EQ(fs::path(folder).filename().string().rfind("Pendrelo", 0), 0u);
  const Bytes stream = openingStream();
  rig.archive(0, {movieEntry(stream), movieEntry(stream)});
  ASSERT_TRUE(moviePlay(e, 0, 100, 0));
  const std::string first = folder + "/M0000.dat";
  EXPECT_EQ(e.st.movie.lastTempFile, first);
  EXPECT_EQ(readBytes(first), stream);
  movieStop(e);
  // The same movie again: the copy on disk is used as it is.
  const auto stamp = fs::last_write_time(first) - std::chrono::hours(1);
  fs::last_write_time(first, stamp);
  ASSERT_TRUE(moviePlay(e, 0, 100, 0));
  EXPECT_EQ(fs::last_write_time(first), stamp);
  // Another movie: its copy replaces the first one.
  ASSERT_TRUE(moviePlay(e, 1, 100, 0));
  EXPECT_EQ(e.st.movie.lastTempFile, folder + "/M0001.dat");
  EXPECT_FALSE(fs::exists(first));
  movieShutdown(e);
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace pendrelo::testing
