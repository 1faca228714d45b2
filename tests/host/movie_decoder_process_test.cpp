// Movies decoded in the helper process: the same pictures, sound and clock as the decoder gives
// in this process, one helper per movie that is gone once the movie closes, and a helper that
// dies or cannot start ending the movie as a failure instead of taking the engine with it.
#include "host/movie_decoder_process.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "host/movie_decoding.h"
#include "movie/movie.h"
#include "support/archive_writer.h"
#include "support/paths.h"
#include "support/scenario_files.h"
#include "support/scoped_env.h"

// The decoder's code, linked into the test programs: the reference for what the helper gives.
extern "C" const PendreloMovieDecoder* pendrelo_movie_decoder(uint32_t abi);

namespace pendrelo::testing {
namespace {

constexpr int kWidth = 800, kHeight = 600, kRate = 44100;

std::string builtFolder() {
  return std::filesystem::path(engineBinary()).parent_path().string();
}
std::string helperPath() {
  return builtFolder() + "/" + host::kMovieDecoderHelper;
}

// The demo's opening movie: an MPEG-1 system stream with picture and sound.
Bytes openingStream() {
  const Bytes archive = readBytes(demoGameDir() + "/mall00.dat");
  return Bytes(archive.begin() + 8 + kMoviePrefixBytes, archive.end());
}

class BytesSource final : public host::MovieByteSource {
 public:
  explicit BytesSource(Bytes bytes) : bytes_(std::move(bytes)) {}
  uint64_t size() override { return bytes_.size(); }
  bool setPointer(uint64_t p) override {
    if (p > bytes_.size()) return false;
    at_ = p;
    return true;
  }
  uint32_t read(uint8_t* destination, uint32_t count) override {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, bytes_.size() - at_));
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), n, destination);
    at_ += n;
    return n;
  }

 private:
  Bytes bytes_;
  uint64_t at_ = 0;
};

// Everything a movie gives on its way, step by step: what the engine sees of it.
struct Course {
  std::vector<Bytes> pictures;  // each changed picture
  std::vector<int16_t> sound;
  std::vector<int64_t> clocks;  // the sound clock before and after each step
  std::vector<int> endings;     // the steps at which it said it will have ended 25 ms later
  int steps = 0;
  bool failed = false, hasSound = false;
};

void pushInto(void* sound, const int16_t* frames, uint32_t count) {
  auto* out = static_cast<std::vector<int16_t>*>(sound);
  out->insert(out->end(), frames, frames + size_t{count} * 2);
}

// Steps the movie every millisecond from fromMs, as the engine does, until it ends or the clock
// reaches untilMs; a step that the decoder would take differently is seen in what it gives.
void play(host::MovieDecoding& movie, const Bytes& picture, uint64_t fromMs, uint64_t untilMs,
          Course& c) {
  c.hasSound = movie.hasSound();
  for (uint64_t ms = fromMs; ms < untilMs; ++ms) {
    // As the engine steps a movie: the sound clock, then what is due, then whether it ended.
    const auto queued = static_cast<uint32_t>(c.steps++ * 17 % 30000);
    c.clocks.push_back(movie.soundClockMs(queued));
    movie.advance(ms, &pushInto, &c.sound);
    c.clocks.push_back(movie.soundClockMs(queued + 441));
    if (movie.takePictureChanged()) c.pictures.push_back(picture);
    if (movie.ended(ms + 25)) c.endings.push_back(c.steps);
    if (movie.ended(ms)) break;
  }
  c.failed = movie.failed();
}

Course play(host::MovieDecoding& movie, const Bytes& picture, uint64_t fromMs) {
  Course c;
  play(movie, picture, fromMs, 10000, c);
  return c;
}

struct Helper {
  Bytes picture = Bytes(size_t{3} * kWidth * kHeight, 0);
  std::unique_ptr<host::MovieDecoderProcess> process;
  std::string why;

  Helper() { process = host::MovieDecoderProcess::start(helperPath(), target(), why); }
  PendreloMovieTarget target() { return {picture.data(), kWidth, kHeight, kRate}; }
};

bool processGone(pid_t pid) {
  return kill(pid, 0) != 0 && errno == ESRCH;
}

// A course through the movie: from the start or a first seek, and, when seekAtMs is not 0,
// sought to seekToMs once the clock reaches seekAtMs; then played to its end.
struct Route {
  uint64_t startMs, seekAtMs, seekToMs;
};

Course follow(host::MovieDecoding& movie, const Bytes& picture, const Route& route) {
  Course c;
  uint64_t fromMs = route.startMs;
  if (fromMs > 0) {
    EXPECT_TRUE(movie.seek(fromMs));
  }
  if (route.seekAtMs > 0) {
    play(movie, picture, fromMs, route.seekAtMs, c);
    EXPECT_TRUE(movie.seek(route.seekToMs));
    fromMs = route.seekToMs;
  }
  play(movie, picture, fromMs, 10000, c);
  return c;
}

TEST(MovieDecoderProcess, GivesThePicturesSoundAndClockOfTheDecoderInThisProcess) {
  ScopedEnv modules("PENDRELO_MODULE_DIR", builtFolder());
  const PendreloMovieDecoder* here = pendrelo_movie_decoder(PENDRELO_MOVIE_DECODER_ABI);
  ASSERT_NE(here, nullptr);
  // From the start, from a seek into the middle (which reads the stream again), and with a
  // seek forward or back while the movie plays.
  const Route routes[] = {{0, 0, 0}, {1200, 0, 0}, {0, 700, 1500}, {0, 1700, 300}};
  for (const Route& route : routes) {
    SCOPED_TRACE(::testing::Message() << "from " << route.startMs << ", at " << route.seekAtMs
                                      << " to " << route.seekToMs);
    BytesSource hereSource(openingStream()), thereSource(openingStream());
    Bytes herePicture(size_t{3} * kWidth * kHeight, 0);
    auto local =
        host::openMovieHere(*here, &hereSource, "", {herePicture.data(), kWidth, kHeight, kRate});
    Helper helper;
    ASSERT_TRUE(local && helper.process) << helper.why;
    ASSERT_TRUE(helper.process->open(&thereSource, ""));
    const Course expected = follow(*local, herePicture, route);
    const Course got = follow(*helper.process, helper.picture, route);
    EXPECT_TRUE(expected.hasSound);
    EXPECT_GT(expected.pictures.size(), 10u);
    EXPECT_FALSE(expected.endings.empty());
    EXPECT_EQ(got.steps, expected.steps);
    EXPECT_EQ(got.hasSound, expected.hasSound);
    EXPECT_EQ(got.failed, expected.failed);
    EXPECT_TRUE(got.pictures == expected.pictures);
    EXPECT_TRUE(got.sound == expected.sound);
    EXPECT_EQ(got.clocks, expected.clocks);
    EXPECT_EQ(got.endings, expected.endings);
    EXPECT_TRUE(helper.process->finish());
  }
}

// Most 1 ms steps change nothing in the decoder (the next picture is not due, enough sound is
// ahead): they are answered without asking the helper.
TEST(MovieDecoderProcess, StepsThatChangeNothingAreNotSentToTheHelper) {
  ScopedEnv modules("PENDRELO_MODULE_DIR", builtFolder());
  BytesSource source(openingStream());
  Helper helper;
  ASSERT_TRUE(helper.process) << helper.why;
  ASSERT_TRUE(helper.process->open(&source, ""));
  const uint64_t beforePlaying = helper.process->requestsSent();
  const Course c = play(*helper.process, helper.picture, 0);
  const uint64_t asked = helper.process->requestsSent() - beforePlaying;
  EXPECT_TRUE(c.hasSound);
  EXPECT_FALSE(c.sound.empty());
  EXPECT_GT(c.steps, 1000);
  EXPECT_GE(asked, static_cast<uint64_t>(c.pictures.size()));  // every new picture is asked for
  EXPECT_LT(asked, static_cast<uint64_t>(c.steps) / 10)
      << c.steps << " steps, " << c.pictures.size() << " pictures";
  EXPECT_TRUE(helper.process->finish());
}

// Each movie has a helper of its own, which has ended once the movie closed; the next one
// starts afresh, from a file this time.
TEST(MovieDecoderProcess, EachMovieHasItsOwnHelperThatEndsWithIt) {
  ScopedEnv modules("PENDRELO_MODULE_DIR", builtFolder());
  const std::string file = freshFolder("movie_process") + "/opening.mpg";
  writeBytes(file, openingStream());
  BytesSource source(openingStream());
  for (int movie = 0; movie < 2; ++movie) {
    Helper helper;
    ASSERT_TRUE(helper.process) << helper.why;
    const pid_t pid = helper.process->pid();
    ASSERT_TRUE(movie == 0 ? helper.process->open(&source, "")
                           : helper.process->open(nullptr, file));
    const Course c = play(*helper.process, helper.picture, 0);
    EXPECT_FALSE(c.failed);
    EXPECT_GT(c.pictures.size(), 10u);
    EXPECT_FALSE(processGone(pid));
    EXPECT_TRUE(helper.process->finish()) << "movie " << movie;
    EXPECT_TRUE(processGone(pid)) << "movie " << movie;
  }
}

TEST(MovieDecoderProcess, DataThatAreNoMovieAreRefusedByTheHelper) {
  ScopedEnv modules("PENDRELO_MODULE_DIR", builtFolder());
  BytesSource noise(Bytes(200000, 0x5a));
  Helper helper;
  ASSERT_TRUE(helper.process) << helper.why;
  EXPECT_FALSE(helper.process->open(&noise, ""));
  EXPECT_TRUE(helper.process->finish());
}

// A helper that dies mid-movie (a crash in the decoder, a kill) fails the movie, which then
// counts as ended with its sound done: the engine goes on.
TEST(MovieDecoderProcess, AHelperThatDiesFailsTheMovie) {
  ScopedEnv modules("PENDRELO_MODULE_DIR", builtFolder());
  BytesSource source(openingStream());
  Helper helper;
  ASSERT_TRUE(helper.process) << helper.why;
  ASSERT_TRUE(helper.process->open(&source, ""));
  std::vector<int16_t> sound;
  helper.process->advance(100, &pushInto, &sound);
  EXPECT_FALSE(helper.process->failed());
  ASSERT_EQ(kill(helper.process->pid(), SIGKILL), 0);
  helper.process->advance(200, &pushInto, &sound);
  EXPECT_TRUE(helper.process->failed());
  EXPECT_TRUE(helper.process->ended(200));
  EXPECT_TRUE(helper.process->soundDecoded());
  EXPECT_FALSE(helper.process->seek(0));
  EXPECT_EQ(helper.process->soundClockMs(0), -1);
}

TEST(MovieDecoderProcess, AHelperThatCannotServeSaysWhy) {
  struct Case {
    const char* what;
    std::string helper, moduleFolder, said;
  } cases[] = {
      {"no helper", builtFolder() + "/no-such-helper", builtFolder(),
       "cannot start " + builtFolder() + "/no-such-helper"},
      {"no module", helperPath(), builtFolder() + "/no-such-folder",
       builtFolder() + "/no-such-folder/" PENDRELO_MOVIE_DECODER_FILE},
  };
  for (const Case& c : cases) {
    ScopedEnv modules("PENDRELO_MODULE_DIR", c.moduleFolder);
    Bytes picture(size_t{3} * kWidth * kHeight, 0);
    std::string why;
    EXPECT_EQ(
        host::MovieDecoderProcess::start(c.helper, {picture.data(), kWidth, kHeight, kRate}, why),
        nullptr)
        << c.what;
    EXPECT_NE(why.find(c.said), std::string::npos) << c.what << ": " << why;
  }
}

}  // namespace
}  // namespace pendrelo::testing
