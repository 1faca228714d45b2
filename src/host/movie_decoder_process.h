// A movie decoded in a process of its own: the helper pendrelo_movie_decoder, started for one
// movie, loads the decoder module there and ends when the movie closes. FFmpeg's hundred-odd
// libraries, its heap and its threads then leave with it, where unloading the module in the
// engine's own process would keep several of them (some are marked never to be unloaded) and
// a heap the allocator cannot give back. The picture comes through memory both share; the
// movie's bytes and its sound through the helper's socket, on the engine's thread, so the
// calls keep the order and the results they have in this process. Each answer says until when
// advancing changes nothing, whether the movie has ended and where its sound clock stands, so
// most of the engine's 1 ms steps are answered here without a round trip.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/movie_decoder_wire.h"
#include "host/movie_decoding.h"

namespace pendrelo::host {

// The helper's file name, looked for beside the engine's executable.
inline constexpr const char* kMovieDecoderHelper = "pendrelo_movie_decoder";

class MovieDecoderProcess final : public MovieDecoding {
 public:
  // Starts the helper at helperPath for pictures of target's shape; null, with why, when it
  // cannot be started or cannot load its decoder (this is then the same for every movie).
  static std::unique_ptr<MovieDecoderProcess> start(const std::string& helperPath,
                                                    const PendreloMovieTarget& target,
                                                    std::string& why);
  ~MovieDecoderProcess() override;
  MovieDecoderProcess(const MovieDecoderProcess&) = delete;
  MovieDecoderProcess& operator=(const MovieDecoderProcess&) = delete;

  // The movie from source (kept until this ends) or from the file at path; false when the
  // decoder cannot open it.
  bool open(MovieByteSource* source, const std::string& path);
  pid_t pid() const { return pid_; }
  // Ends the helper (as the destructor does); true when it ended by itself with status 0, so
  // a fault or a leak report inside it is seen.
  bool finish();
  // Requests sent to the helper so far (each one a round trip).
  uint64_t requestsSent() const { return requestsSent_; }

  bool seek(uint64_t ms) override;
  void advance(uint64_t ms, PendreloSoundSink sink, void* sinkContext) override;
  bool ended(uint64_t ms) override;
  bool failed() override { return status_.failed; }
  bool hasSound() override { return status_.hasSound; }
  bool soundDecoded() override { return status_.soundDecoded; }
  int64_t soundClockMs(uint32_t queuedFrames) override;
  bool takePictureChanged() override;

 private:
  explicit MovieDecoderProcess(const PendreloMovieTarget& target) : target_(target) {}
  bool spawn(const std::string& helperPath, std::string& why);
  bool mapPicture(std::string& why);
  // Sends a request and serves the helper's reads and sound until its Status, which it
  // returns; a helper that dies or breaks the conversation fails the movie.
  bool ask(movie_wire::Kind kind, const std::vector<uint8_t>& payload, movie_wire::Status& answer,
           PendreloSoundSink sink = nullptr, void* sinkContext = nullptr);
  bool serve(const movie_wire::Message& message, PendreloSoundSink sink, void* sinkContext);
  void lose(const char* why);
  // The helper's wait status once it has ended; -1 when it was killed or could not be waited for.
  int stopHelper();

  PendreloMovieTarget target_;
  MovieByteSource* source_ = nullptr;
  pid_t pid_ = -1;
  int socket_ = -1;
  movie_wire::Channel channel_;
  int pictureFd_ = -1;
  uint8_t* shared_ = nullptr;  // the helper's picture
  size_t sharedBytes_ = 0;
  movie_wire::Status status_;
  bool pictureChanged_ = false;
  uint64_t requestsSent_ = 0;
  bool lost_ = false;
  std::vector<uint8_t> readBuffer_;
  std::vector<int16_t> sound_;
};

}  // namespace pendrelo::host
