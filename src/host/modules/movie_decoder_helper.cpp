// The movie decoder process (pendrelo_movie_decoder): started by the engine for one movie, it
// loads the decoder module, decodes into the picture it shares with the engine, reads the
// movie's bytes and hands over its sound through its socket, and ends when the engine closes
// that socket, so every page FFmpeg and its libraries took goes back with it.
// Arguments: socket fd, picture fd, picture width and height, sound rate.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/le.h"
#include "host/engine_module.h"
#include "host/movie_decoder_abi.h"
#include "host/movie_decoder_wire.h"

namespace {

namespace wire = pendrelo::host::movie_wire;
using wire::Kind;

// State shared by the input callbacks and the sound sink through their context pointer. Their
// messages travel on the same channel as the engine's requests, in the middle of answering one.
struct Session {
  wire::Channel channel;
  uint64_t inputSize = 0;
  bool lost = false;  // the engine went away: every read fails from then on
  std::vector<uint8_t> sound;
};

// The size arrives with the Open request, so asking for it costs no round trip.
uint64_t inputSize(void* context) {
  return static_cast<Session*>(context)->inputSize;
}

// Any failed send or receive, or a reply that is not a Status, marks the session lost. It then
// answers 0, which seekData turns into -1.
int inputSetPointer(void* context, uint64_t position) {
  auto* s = static_cast<Session*>(context);
  wire::Message answer;
  if (s->lost || !s->channel.send(Kind::SetPointer, wire::u64Payload(position)) ||
      !s->channel.receive(answer) || answer.kind != Kind::Status) {
    s->lost = true;
    return 0;
  }
  return wire::statusOf(answer.payload).value != 0 ? 1 : 0;
}

// The request carries count as four little-endian bytes. A reply longer than count would overrun
// destination, so it counts as losing the engine. A return of 0 ends the stream in readPacket.
uint32_t inputRead(void* context, uint8_t* destination, uint32_t count) {
  auto* s = static_cast<Session*>(context);
  std::vector<uint8_t> wanted(4);
  pendrelo::storeLe32(wanted.data(), count);
  wire::Message answer;
  if (s->lost || !s->channel.send(Kind::Read, wanted) || !s->channel.receive(answer) ||
      answer.kind != Kind::Data || answer.payload.size() > count) {
    s->lost = true;
    return 0;
  }
  std::copy(answer.payload.begin(), answer.payload.end(), destination);
  return static_cast<uint32_t>(answer.payload.size());
}

// Sound goes out in pieces of at most kMaxSoundFrames frames, at four bytes each (two
// little-endian 16-bit samples). For example, kMaxSoundFrames + 1 frames become two messages, one
// of kMaxSoundFrames frames and one of 1. Once the session is lost, the rest is dropped.
void soundSink(void* context, const int16_t* frames, uint32_t count) {
  auto* s = static_cast<Session*>(context);
  while (count > 0 && !s->lost) {
    const uint32_t piece = std::min(count, wire::kMaxSoundFrames);
    s->sound.resize(size_t{piece} * 4);
    for (size_t i = 0; i < size_t{piece} * 2; ++i)
      pendrelo::storeLe16(s->sound.data() + i * 2, static_cast<uint16_t>(frames[i]));
    if (!s->channel.send(Kind::Sound, s->sound)) s->lost = true;
    frames += size_t{piece} * 2;
    count -= piece;
  }
}

// Owns the one movie a process may open and closes it when destroyed.
class Server {
 public:
  Server(const PendreloMovieDecoder& decoder, int socket, const PendreloMovieTarget& target)
      : decoder_(decoder), target_(target) {
    session_.channel = wire::Channel(socket);
  }
  ~Server() {
    if (movie_ != nullptr) decoder_.close(movie_);
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Answers the engine's requests until it closes the socket.
  void run() {
    wire::Message request;
    // Each request gets exactly one Status reply. It is sent after any Read, SetPointer or Sound
    // messages that answering the request caused.
    while (!session_.lost && session_.channel.receive(request)) {
      // The status is built after the answer, so it describes the state the request left behind.
      // takePictureChanged clears the flag, so each picture change is reported once.
      const wire::Status s = status(answer(request));
      if (session_.lost || !session_.channel.send(Kind::Status, wire::statusPayload(s))) return;
    }
  }

 private:
  int64_t answer(const wire::Message& request) {
    // Seek and Advance both carry their movie time in ms as the payload's first 64-bit field.
    const uint64_t field = wire::u64At(request.payload, 0);
    if (request.kind == Kind::Open) return open(request.payload);
    // Before a movie is open, every other request is answered with 0.
    if (movie_ == nullptr) return 0;
    switch (request.kind) {
      case Kind::Seek:
        return decoder_.seek(movie_, field);
      case Kind::Advance:
        decoder_.advance(movie_, field, &soundSink, &session_);
        return 1;
      default:
        // Marking the session lost makes run return without sending a reply.
        session_.lost = true;  // not a request: the engine is not who it should be
        return 0;
    }
  }

  // Payload layout: byte 0 says whether to read through the engine, bytes 1 to 8 give the input
  // size, and the rest is the path. So a four-letter path makes 13 bytes. A second Open is
  // refused.
  int64_t open(const std::vector<uint8_t>& payload) {
    if (movie_ != nullptr || payload.size() < 9) return 0;
    const bool fromInput = payload[0] != 0;
    session_.inputSize = wire::u64At(payload, 1);
    const std::string path(payload.begin() + 9, payload.end());
    // The callbacks point at session_, which lives as long as the Server and so outlives the
    // movie.
    const PendreloMovieInput input{&session_, &inputSize, &inputSetPointer, &inputRead};
    movie_ = decoder_.open(fromInput ? &input : nullptr, path.c_str(), &target_);
    return movie_ != nullptr;
  }

  wire::Status status(int64_t value) {
    wire::Status s;
    s.value = value;
    if (movie_ != nullptr) {
      s.failed = decoder_.failed(movie_) != 0;
      s.hasSound = decoder_.hasSound(movie_) != 0;
      s.soundDecoded = decoder_.soundDecoded(movie_) != 0;
      s.pictureChanged = decoder_.takePictureChanged(movie_) != 0;
      s.quietUntilMs = decoder_.quietUntilMs(movie_);
      s.endsAtMs = decoder_.endsAtMs(movie_);
      s.soundEndFrames = decoder_.soundEndFrames(movie_);
    } else {
      // An endsAtMs of 0 makes the engine see nothing to play.
      s.endsAtMs = 0;  // no movie: it has ended at every time
    }
    return s;
  }

  const PendreloMovieDecoder& decoder_;
  PendreloMovieTarget target_;
  Session session_;
  PendreloMovie* movie_ = nullptr;
};

// Accepts only whole decimal text from 1 to 65536. "0", "12x" and "" all give -1, so file
// descriptor 0 is refused too.
int number(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value > 0 && value <= 1 << 16 ? static_cast<int>(value)
                                                                      : -1;
}

// The first message on the socket: byte 0 is the ready flag, followed by the reason text.
void sayHello(int socket, bool ready, const std::string& why) {
  wire::Channel channel(socket);
  std::vector<uint8_t> payload(1 + why.size());
  payload[0] = ready ? 1 : 0;
  std::copy(why.begin(), why.end(), payload.begin() + 1);
  channel.send(Kind::Hello, payload);
}

}  // namespace

int main(int argc, char** argv) {
  // Anything but exactly five arguments leaves every value at -1.
  const int socket = argc == 6 ? number(argv[1]) : -1, pictureFd = argc == 6 ? number(argv[2]) : -1;
  const int width = argc == 6 ? number(argv[3]) : -1, height = argc == 6 ? number(argv[4]) : -1;
  const int rate = argc == 6 ? number(argv[5]) : -1;
  if (socket < 0 || pictureFd < 0 || width < 0 || height < 0 || rate < 0) {
    std::fprintf(stderr, "%s: started by the engine for its movies, not by hand\n", argv[0]);
    return 2;
  }
  // Three bytes per pixel, so 640 by 480 maps 921600 bytes.
  const size_t bytes = size_t{3} * static_cast<size_t>(width) * static_cast<size_t>(height);
  void* picture = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, pictureFd, 0);
  if (picture == MAP_FAILED) {
    sayHello(socket, false, "the movie decoder cannot reach the engine's picture");
    return 1;
  }
  std::string why;
  const auto* decoder = pendrelo::host::moduleTable<PendreloMovieDecoder>(
      PENDRELO_MOVIE_DECODER_FILE, PENDRELO_MOVIE_DECODER_ENTRY, PENDRELO_MOVIE_DECODER_ABI, why);
  // The hello is sent whether or not the module loaded, and why carries the reason.
  sayHello(socket, decoder != nullptr, why);
  if (decoder == nullptr) return 1;
  const PendreloMovieTarget target{static_cast<uint8_t*>(picture), width, height, rate};
  // run returns once the engine closes the socket or the session is lost. The Server's destructor
  // then closes the movie before the process exits.
  Server(*decoder, socket, target).run();
  return 0;
}
