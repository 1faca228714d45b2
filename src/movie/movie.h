// Movies: numbered movies streamed out of the movie archives "mall%02d.dat" (or, when the
// installation asks for it, played from temporary copies), named movie files beside the
// archives, and their control while they play over the game. The host decodes and shows them;
// the main thread hears of their end through the MovieNotify message.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pendrelo {

struct Engine;

constexpr int kMoviePrefixBytes = 6;  // skipped at the start of every movie entry
constexpr int kMovieRunning = 2;
constexpr int kMoviePaused = 1;

struct MovieLocation {
  int archive = 0;  // n / 4: "mall%02d.dat"
  int entry = 0;    // n mod 4
};
MovieLocation movieLocation(int number);
// The installation folder's "mall%02d.dat"; empty when the name would be too long.
std::string movieArchivePath(Engine& e, int archive);
// A movie name from the scenario may only name a file directly in the game's folder.
bool movieNameIsSafe(std::string_view name);
// "<folder>/<name>.dat" for a named movie (the data folder when the installation kind is 0);
// empty, with one line on stderr, when the name is refused.
std::string namedMoviePath(Engine& e, std::string_view name);
// The music volume a movie plays at: 0 when the "bgm" switch is off.
int movieVolume(Engine& e);

// "playfailure" mode: movie n copied into the run's temporary folder (an existing copy is used
// as it is; the previous copy is deleted). The copy's path, or empty when it cannot be made.
std::string movieTempCopy(Engine& e, int number);

// Start-up: the movie state, "playfailure", the run's folder of temporary copies.
bool movieStartup(Engine& e);
// Shutdown: the movie stopped, the temporary copy and its folder removed.
void movieShutdown(Engine& e);

// start: the position in 100 ns units (0: from the beginning). False when nothing plays.
bool moviePlay(Engine& e, int number, int volume, int64_t start);
bool moviePlayFile(Engine& e, const std::string& path, int volume, int64_t start);
void movieStop(Engine& e);
// MovieNotify: takes the movie's events; its end stops it.
void movieEvents(Engine& e);
void moviePauseToggle(Engine& e);
int64_t moviePosition(Engine& e);
int movieStateQuery(Engine& e);
// A right button released over the movie: outside a demo section it asks to skip the movie.
void movieRightClick(Engine& e);
// Minimising pauses a running movie; restoring resumes a paused one.
void moviePause(Engine& e);
void movieResume(Engine& e);

}  // namespace pendrelo
