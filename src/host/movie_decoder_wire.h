// The conversation between the engine and its movie decoder process over one stream socket.
// The engine asks (open, seek, advance) and waits; while it waits the decoder may read the
// movie's bytes from it and hand it decoded sound, and then answers with one Status. That
// Status says all the engine asks about the movie until its next request (whether it ended,
// the sound clock) and until when advancing would change nothing, so the engine stepping the
// movie every millisecond asks only when something is due. Every message is a kind and a
// length (32-bit little-endian each) and a payload.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pendrelo::host::movie_wire {

enum class Kind : uint32_t {
  // decoder -> engine, once at its start: u8 ready, then why it is not (text)
  Hello = 1,
  // engine -> decoder
  Open,     // u8 from the engine's bytes, u64 their size, then the file's path (text)
  Seek,     // u64 ms
  Advance,  // u64 ms
  // decoder -> engine while it serves one of the above
  Read,        // u32 bytes wanted; answered by Data
  SetPointer,  // u64 position; answered by Status (value 1 when it lies within the data)
  Sound,       // 16-bit stereo frames, little-endian
  // answers
  Data,  // the bytes read
  // i64 value, u8 failed, u8 has sound, u8 sound decoded, u8 picture changed, then the
  // decoder's i64 quiet until (ms), i64 ends at (ms) and i64 sound end (frames)
  Status,
};

// A payload beyond this is a broken peer, not a message.
constexpr uint32_t kMaxPayload = 4u << 20;
// Sound goes in pieces of at most this many frames.
constexpr uint32_t kMaxSoundFrames = 64u << 10;

struct Message {
  Kind kind = Kind::Status;
  std::vector<uint8_t> payload;
};

struct Status {
  int64_t value = 0;
  bool failed = false, hasSound = false, soundDecoded = false, pictureChanged = false;
  // As the decoder's table gives them (host/movie_decoder_abi.h).
  int64_t quietUntilMs = 0, endsAtMs = -1, soundEndFrames = -1;
};

// One end of the socket (not owned). A message goes out in one write and comes in through a
// buffer, so that a question and its answer cost a few system calls: a movie asks hundreds of
// them a second.
class Channel {
 public:
  explicit Channel(int fd = -1) : fd_(fd) {}
  // False when the peer is gone (no signal is raised).
  bool send(Kind kind, const uint8_t* payload, size_t size);
  bool send(Kind kind, const std::vector<uint8_t>& payload);
  // Waits for the next message (as long as the socket's receive timeout allows); false when
  // the peer is gone, sends a broken message or says nothing in time.
  bool receive(Message& message);

 private:
  bool fill(size_t wanted);
  int fd_;
  std::vector<uint8_t> in_, out_;
  size_t begin_ = 0, end_ = 0;  // what in_ holds that has not been taken yet
};

std::vector<uint8_t> u64Payload(uint64_t value);
// The field at offset, 0 when the payload is too short.
uint64_t u64At(const std::vector<uint8_t>& payload, size_t offset);
uint32_t u32At(const std::vector<uint8_t>& payload, size_t offset);

std::vector<uint8_t> statusPayload(const Status& status);
Status statusOf(const std::vector<uint8_t>& payload);

}  // namespace pendrelo::host::movie_wire
