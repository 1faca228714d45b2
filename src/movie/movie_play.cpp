// Playing, pausing and stopping the one movie there can be, over the host's movie operations.
#include <cstdio>

#include "core/engine.h"
#include "core/menus.h"
#include "movie/mem_stream.h"
#include "movie/movie.h"
#include "resource/file_layer.h"
#include "sound/sound.h"

namespace pendrelo {
namespace {

constexpr uint32_t kStreamSettleMs = 10;
constexpr uint32_t kFileSettleMs = 200;

// The byte source of movie n: its entry without the prefix. Null when the archive, the entry
// or its first windows cannot be read, or the entry holds no movie data.
std::shared_ptr<CMemStream> openMovieStream(Engine& e, int number) {
  const MovieLocation at = movieLocation(number);
  const std::string path = number < 0 ? std::string() : movieArchivePath(e, at.archive);
  File f = path.empty() ? File() : File::open(path, false);
  uint32_t size = 0;
  if (!f.valid() || locateEntryLookup(e, f, at.entry, size) != EntryLookup::Found) return nullptr;
  if (size <= kMoviePrefixBytes) {
    std::fprintf(stderr, "pendrelo: movie %d holds no movie data (%u bytes)\n", number, size);
    return nullptr;
  }
  const int64_t dataOffset = f.seek(kMoviePrefixBytes, 1);
  if (dataOffset < 0) return nullptr;
  return CMemStream::create(std::move(f), static_cast<uint64_t>(dataOffset),
                            size - kMoviePrefixBytes);
}

// Help (the menu's fourth item) is greyed while a movie plays. The menu animation it also
// switches off has no twin here: the host's menus never animate.
void helpWhileMovie(Engine& e, bool playing) {
  updateMenuItems(e, -1, -1, -1, playing ? 0 : 1, -1);
}

// Opens, sets up and runs a movie from the stream (when given) or the file.
bool buildAndRun(Engine& e, CMemStream* stream, const std::string& path, int volume,
                 int64_t start) {
  MovieState& m = e.st.movie;
  if (!m.comReady) return false;
  if (!e.host.movieOpen(stream, path)) return false;
  e.host.sleepMs(stream ? kStreamSettleMs : kFileSettleMs);
  movieSoundVolume(e, volume);
  if (start != 0) e.host.movieSeek(start);
  e.host.movieRun();
  m.moviePlaying = true;
  m.movieState = kMovieRunning;
  helpWhileMovie(e, true);
  return true;
}

}  // namespace

bool moviePlay(Engine& e, int number, int volume, int64_t start) {
  MovieState& m = e.st.movie;
  if (m.extractToTemp) {
    const std::string copy = movieTempCopy(e, number);
    return !copy.empty() && moviePlayFile(e, copy, volume, start);
  }
  if (!m.comReady) return false;
  if (m.moviePlaying) movieStop(e);
  std::shared_ptr<CMemStream> stream = openMovieStream(e, number);
  if (!stream) return false;
  m.currentMovie = number;
  m.movieStart = start;
  m.stream = stream;
  if (buildAndRun(e, stream.get(), std::string(), volume, start)) return true;
  m.stream.reset();
  return false;
}

bool moviePlayFile(Engine& e, const std::string& path, int volume, int64_t start) {
  if (!e.st.movie.comReady || path.empty()) return false;
  if (e.st.movie.moviePlaying) movieStop(e);
  if (buildAndRun(e, nullptr, path, volume, start)) return true;
  movieStop(e);
  return false;
}

void movieStop(Engine& e) {
  MovieState& m = e.st.movie;
  const bool wasPlaying = m.moviePlaying;
  e.host.movieClose();
  if (wasPlaying) helpWhileMovie(e, false);
  m.stream.reset();
  m.moviePlaying = false;
  m.movieState = 0;
  m.currentMovie = -1;
  // The game's picture shows again where the movie was.
  if (wasPlaying) e.host.invalidate({0, 0, host::kPictureWidth, host::kPictureHeight});
}

void movieEvents(Engine& e) {
  while (e.st.movie.moviePlaying) {
    const host::MovieEvent event = e.host.movieNextEvent();
    if (event == host::MovieEvent::None) return;
    movieStop(e);  // complete, aborted or broken: each ends the movie
  }
}

void moviePauseToggle(Engine& e) {
  MovieState& m = e.st.movie;
  if (!m.moviePlaying) return;
  if (m.movieState == kMovieRunning) {
    e.host.moviePause();
    m.movieState = kMoviePaused;
  } else {
    e.host.movieRun();
    m.movieState = kMovieRunning;
  }
}

void moviePause(Engine& e) {
  if (e.st.movie.moviePlaying && e.st.movie.movieState == kMovieRunning) moviePauseToggle(e);
}

void movieResume(Engine& e) {
  if (e.st.movie.moviePlaying && e.st.movie.movieState == kMoviePaused) moviePauseToggle(e);
}

int64_t moviePosition(Engine& e) {
  return e.st.movie.moviePlaying ? e.host.moviePosition() : 0;
}

int movieStateQuery(Engine& e) {
  return e.st.movie.moviePlaying ? e.st.movie.movieState : 0;
}

void movieRightClick(Engine& e) {
  ShellState& s = e.st.shell;
  if (!e.st.movie.moviePlaying || s.demoSection) return;
  s.runState = kConfirming;
  s.pendingRequest = kRequestSkipMovie;
}

}  // namespace pendrelo
