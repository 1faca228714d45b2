/*
 * Runs one movie's decoding in a child process and drives it over a socket pair, with the same
 * calls as a decoder running in this process. start maps a shared picture buffer and spawns the
 * helper with its socket end and the picture's fd at fixed numbers, then waits for its Hello.
 * Every later request goes through ask. It sends one message, serves the helper's Read, SetPointer
 * and Sound messages on the calling thread, and stops at the Status answer. That answer is cached
 * in status_, so ended, failed, hasSound and the sound clock are answered without a round trip.
 * Once the conversation breaks, lose marks the movie failed for good and stopHelper ends the
 * child.
 */
#include "host/movie_decoder_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/le.h"

// The engine's own environment, handed unchanged to the helper by posix_spawn.
extern char** environ;

namespace pendrelo::host {
namespace {

using movie_wire::Kind;

// The helper answers every request within this, or is taken for hung (a start that loads the
// whole library tree on a busy machine stays far below it).
constexpr int kAnswerTimeoutMs = 20000;
// How long a helper may take to end after its socket closed, before it is killed.
constexpr int kEndGraceMs = 2000;
// The helper's end of the socket and its picture, at these numbers in its process.
constexpr int kHelperSocketFd = 3;
// Both numbers also go to the helper as its first two arguments, so they must match the dup2
// targets in spawn.
constexpr int kHelperPictureFd = 4;

// fd moved above the numbers the helper's two ends take, so that dup2 in the child never maps
// a number onto itself (which would keep its close-on-exec flag).
int movedAboveHelperFds(int fd) {
  // Numbers 4 and below move. A socket at 3, for example, is duplicated to the lowest free number
  // from 5 on, and the original is closed. A -1 from a failed call also takes this path and comes
  // back -1, which the callers check.
  if (fd > kHelperPictureFd) return fd;
  // The copy keeps close-on-exec, so it reaches the helper only through the dup2 file actions.
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kHelperPictureFd + 1);
  close(fd);
  return moved;
}

void sleepOneMs() {
  // Zero seconds and 1,000,000 ns: one millisecond, so stopHelper's kEndGraceMs polls span at
  // least about two seconds.
  const timespec oneMs{0, 1000000};
  nanosleep(&oneMs, nullptr);
}

}  // namespace

std::unique_ptr<MovieDecoderProcess> MovieDecoderProcess::start(const std::string& helperPath,
                                                                const PendreloMovieTarget& target,
                                                                std::string& why) {
  // The constructor is private, so a process is returned only after its picture is mapped, its
  // helper spawned and a ready Hello received.
  std::unique_ptr<MovieDecoderProcess> process(new MovieDecoderProcess(target));
  // On any failure the unique_ptr's destructor undoes whatever was set up: the mapping, the fd and
  // a spawned child.
  if (!process->mapPicture(why) || !process->spawn(helperPath, why)) return nullptr;
  movie_wire::Message hello;
  if (!process->channel_.receive(hello) || hello.kind != Kind::Hello || hello.payload.empty()) {
    why = helperPath + " ended before it was ready";
    return nullptr;
  }
  // A first byte of 0 means the helper started but could not load its decoder; the bytes after it
  // are its reason, copied into why.
  if (hello.payload[0] == 0) {
    why.assign(hello.payload.begin() + 1, hello.payload.end());
    return nullptr;
  }
  return process;
}

bool MovieDecoderProcess::mapPicture(std::string& why) {
  // Three bytes per pixel, computed in size_t; a 320 by 240 target, for example, gives 230,400
  // bytes.
  sharedBytes_ =
      size_t{3} * static_cast<size_t>(target_.width) * static_cast<size_t>(target_.height);
  // Moved above 4 so that spawn's dup2 onto fd 4 makes a distinct copy without close-on-exec.
  pictureFd_ = movedAboveHelperFds(memfd_create("pendrelo-movie-picture", MFD_CLOEXEC));
  if (pictureFd_ < 0 || ftruncate(pictureFd_, static_cast<off_t>(sharedBytes_)) != 0) {
    why = std::string("no memory for the movie's picture: ") + std::strerror(errno);
    return false;
  }
  // Read-only on this side: the helper writes the picture, and ask only copies it out.
  void* mapped = mmap(nullptr, sharedBytes_, PROT_READ, MAP_SHARED, pictureFd_, 0);
  if (mapped == MAP_FAILED) {
    why = std::string("no memory for the movie's picture: ") + std::strerror(errno);
    return false;
  }
  shared_ = static_cast<uint8_t*>(mapped);
  return true;
}

bool MovieDecoderProcess::spawn(const std::string& helperPath, std::string& why) {
  int ends[2];
  // SOCK_CLOEXEC keeps both ends out of the helper except through the dup2 onto fd 3.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    why = std::string("no socket for the movie decoder: ") + std::strerror(errno);
    return false;
  }
  socket_ = movedAboveHelperFds(ends[0]);
  const int helperEnd = movedAboveHelperFds(ends[1]);
  // 20000 ms becomes 20 s and 0 µs. A read that waits longer fails, receive returns false, and ask
  // then loses the movie.
  const timeval answerTimeout{kAnswerTimeoutMs / 1000, 0};
  setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &answerTimeout, sizeof answerTimeout);
  // Built after socket_ has moved, so the Channel holds the final fd number.
  channel_ = movie_wire::Channel(socket_);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, helperEnd, kHelperSocketFd);
  posix_spawn_file_actions_adddup2(&actions, pictureFd_, kHelperPictureFd);
  const std::string socketArg = std::to_string(kHelperSocketFd),
                    pictureArg = std::to_string(kHelperPictureFd),
                    width = std::to_string(target_.width), height = std::to_string(target_.height),
                    rate = std::to_string(target_.soundRate);
  // Arguments in order: path, socket fd, picture fd, width, height, sound rate. The strings are
  // locals that outlive posix_spawn.
  char* argv[] = {const_cast<char*>(helperPath.c_str()),
                  const_cast<char*>(socketArg.c_str()),
                  const_cast<char*>(pictureArg.c_str()),
                  const_cast<char*>(width.c_str()),
                  const_cast<char*>(height.c_str()),
                  const_cast<char*>(rate.c_str()),
                  nullptr};
  const int spawned = posix_spawn(&pid_, helperPath.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its copy of the helper's end; otherwise a dead helper would leave a peer open
  // and reads would wait for the timeout instead of seeing end of file.
  close(helperEnd);
  if (spawned != 0) {
    // Reset so that stopHelper, reached through the destructor, neither waits on nor kills any
    // process.
    pid_ = -1;
    why = "cannot start " + helperPath + ": " + std::strerror(spawned);
    return false;
  }
  return true;
}

MovieDecoderProcess::~MovieDecoderProcess() {
  stopHelper();
  if (shared_ != nullptr) munmap(shared_, sharedBytes_);
  if (pictureFd_ >= 0) close(pictureFd_);
}

// Closing the socket tells the helper to end; one that does not is killed.
int MovieDecoderProcess::stopHelper() {
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
  // pid_ is -1 when no helper was spawned or it was already stopped. Clearing it through exchange
  // before waiting means a second call (finish, then the destructor) returns -1 at once.
  if (pid_ <= 0) return -1;
  const pid_t pid = std::exchange(pid_, -1);
  int status = 0;
  // Polls once a millisecond for up to 2000 polls and returns the wait status as soon as the child
  // is reaped.
  for (int waited = 0; waited < kEndGraceMs; ++waited) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return status;
    // EINTR retries on the next poll; any other error, such as ECHILD, gives up with -1.
    if (ended < 0 && errno != EINTR) return -1;
    sleepOneMs();
  }
  // After the grace period: SIGKILL, then a blocking wait so no zombie remains; the loop repeats
  // only on EINTR.
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return -1;
}

bool MovieDecoderProcess::finish() {
  const int status = stopHelper();
  // -1 (killed or not waitable) and a death by signal both count as failure; only exit status 0
  // gives true.
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void MovieDecoderProcess::lose(const char* why) {
  // Printed on the first loss only; later losses stay quiet.
  if (!lost_) std::fprintf(stderr, "pendrelo: the movie decoder %s\n", why);
  lost_ = true;
  // soundDecoded reports done, since no more sound can arrive from a stopped helper.
  status_.failed = true;
  status_.soundDecoded = true;
  stopHelper();
}

bool MovieDecoderProcess::ask(Kind kind, const std::vector<uint8_t>& payload,
                              movie_wire::Status& answer, PendreloSoundSink sink,
                              void* sinkContext) {
  // After a loss every request fails at once without touching the closed socket.
  if (lost_) return false;
  // Counted before sending, so a request whose send fails is counted too.
  ++requestsSent_;
  if (!channel_.send(kind, payload)) {
    lose("stopped");
    return false;
  }
  movie_wire::Message message;
  // The helper may send any number of Read, SetPointer and Sound messages before its Status. Each
  // is served here in the order it arrives.
  for (;;) {
    if (!channel_.receive(message)) {
      lose("stopped answering");
      return false;
    }
    if (message.kind == Kind::Status) break;
    if (!serve(message, sink, sinkContext)) {
      lose("broke off");
      return false;
    }
  }
  // A short payload decodes with defaults for its missing fields (see statusOf).
  answer = movie_wire::statusOf(message.payload);
  status_ = answer;
  if (answer.pictureChanged) {
    // The whole shared picture is copied into target_.picture only when the answer says it
    // changed.
    std::memcpy(target_.picture, shared_, sharedBytes_);
    pictureChanged_ = true;
  }
  return true;
}

// What the helper asks while it works: the movie's bytes, and room for its sound.
bool MovieDecoderProcess::serve(const movie_wire::Message& message, PendreloSoundSink sink,
                                void* sinkContext) {
  switch (message.kind) {
    case Kind::Read: {
      // Clamped to kMaxPayload, so a huge request cannot grow readBuffer_ without bound; a missing
      // size field reads as 0.
      const uint32_t wanted =
          std::min(movie_wire::u32At(message.payload, 0), movie_wire::kMaxPayload);
      readBuffer_.resize(wanted);
      // Without a source (the movie comes from a path) every read answers with no bytes. The min
      // below also caps a source that reports more than was asked.
      const uint32_t got = source_ != nullptr ? source_->read(readBuffer_.data(), wanted) : 0;
      return channel_.send(Kind::Data, readBuffer_.data(), std::min(got, wanted));
    }
    case Kind::SetPointer: {
      movie_wire::Status moved;
      // value is 1 only when a source exists and accepts the position. It goes back as Status, the
      // answer the wire defines for SetPointer.
      moved.value =
          source_ != nullptr && source_->setPointer(movie_wire::u64At(message.payload, 0));
      return channel_.send(Kind::Status, movie_wire::statusPayload(moved));
    }
    case Kind::Sound: {
      // A stereo frame is 4 bytes, two 16-bit samples. For example, 4000 bytes give 2000 samples,
      // and 1000 frames go to the sink. A length that is not a multiple of 4 breaks the
      // conversation.
      if (message.payload.size() % 4 != 0) return false;
      sound_.resize(message.payload.size() / 2);
      for (size_t i = 0; i < sound_.size(); ++i)
        sound_[i] = static_cast<int16_t>(loadLe16(message.payload.data() + i * 2));
      if (sink != nullptr && !sound_.empty())
        sink(sinkContext, sound_.data(), static_cast<uint32_t>(sound_.size() / 2));
      return true;
    }
    // Any other kind (Hello, Data, or a request meant for the decoder) ends the conversation.
    default:
      return false;
  }
}

bool MovieDecoderProcess::open(MovieByteSource* source, const std::string& path) {
  source_ = source;
  // u8 1 when the bytes come from source, else 0; u64 size (0 without a source); then the path
  // without a terminator. A 1000-byte source with path "a.mpg" gives 1 + 8 + 5 = 14 bytes.
  std::vector<uint8_t> payload = movie_wire::u64Payload(source ? source->size() : 0);
  payload.insert(payload.begin(), source ? 1 : 0);
  payload.insert(payload.end(), path.begin(), path.end());
  movie_wire::Status answer;
  return ask(Kind::Open, payload, answer) && answer.value != 0;
}

bool MovieDecoderProcess::seek(uint64_t ms) {
  movie_wire::Status answer;
  return ask(Kind::Seek, movie_wire::u64Payload(ms), answer) && answer.value != 0;
}

// With quietUntilMs at 500, calls for 0 through 499 return at once; 0 means nothing is promised,
// so every call asks. After a loss the call reaches ask, which returns at once.
void MovieDecoderProcess::advance(uint64_t ms, PendreloSoundSink sink, void* sinkContext) {
  // The decoder would do nothing at all: no round trip.
  if (!lost_ && status_.quietUntilMs > 0 && ms < static_cast<uint64_t>(status_.quietUntilMs))
    return;
  movie_wire::Status answer;
  // The result is not checked: a failure shows through failed().
  ask(Kind::Advance, movie_wire::u64Payload(ms), answer, sink, sinkContext);
}

bool MovieDecoderProcess::ended(uint64_t ms) {
  if (lost_) return true;
  // endsAtMs -1 means the end is not known yet; with 9000, the movie has ended from ms 9000 on. A
  // lost movie counts as ended.
  return status_.endsAtMs >= 0 && ms >= static_cast<uint64_t>(status_.endsAtMs);
}

int64_t MovieDecoderProcess::soundClockMs(uint32_t queuedFrames) {
  if (lost_) return -1;
  // -1 after a loss; otherwise derived from the last answer's sound end and the frames still
  // queued, at the target's rate.
  return pendreloSoundClockMs(status_.soundEndFrames, queuedFrames, target_.soundRate);
}

bool MovieDecoderProcess::takePictureChanged() {
  // Read and clear: each change that ask records is reported once.
  const bool changed = pictureChanged_;
  pictureChanged_ = false;
  return changed;
}

}  // namespace pendrelo::host
