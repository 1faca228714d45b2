/*
 * Frames each message as an 8-byte header (kind and length, little-endian) followed by its
 * payload, and packs the Status and 64-bit fields. Channel::send builds the whole frame in out_
 * and writes it in one loop. receive pulls bytes through fill, which keeps what is not yet taken
 * between begin_ and end_ in in_, so one read may bring several messages or part of one. The
 * readers u64At, u32At and statusOf give zeros or defaults for anything a payload is too short to
 * hold.
 */
#include "host/movie_decoder_wire.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/le.h"

namespace pendrelo::host::movie_wire {
namespace {

// 4 bytes of kind, then 4 bytes of payload length.
constexpr size_t kHeaderBytes = 8;
// Reads ask for at least 128 KiB, so messages that arrive together are taken in one system call.
constexpr size_t kReadChunk = 128 * 1024;
// i64 value, four flag bytes, then three i64 fields: 8 + 4 + 24 = 36 bytes.
constexpr size_t kStatusBytes = 8 + 4 + 3 * 8;

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL: a decoder that died must end the movie, not the engine.
    const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    // Zero bytes sent, or an error other than EINTR, means the peer is gone.
    if (sent <= 0) return false;
    bytes += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

}  // namespace

bool Channel::send(Kind kind, const uint8_t* payload, size_t size) {
  // Refused before anything is written, so no oversized message goes out in part.
  if (size > kMaxPayload) return false;
  out_.resize(kHeaderBytes + size);
  storeLe32(out_.data(), static_cast<uint32_t>(kind));
  storeLe32(out_.data() + 4, static_cast<uint32_t>(size));
  // Skipped for an empty payload, where the pointer may be null.
  if (size > 0) std::copy_n(payload, size, out_.begin() + kHeaderBytes);
  return writeAll(fd_, out_.data(), out_.size());
}

bool Channel::send(Kind kind, const std::vector<uint8_t>& payload) {
  return send(kind, payload.data(), payload.size());
}

// Makes in_ hold at least wanted bytes from begin_ on, reading whatever has arrived.
bool Channel::fill(size_t wanted) {
  // Enough is buffered already: no read and no move.
  if (end_ - begin_ >= wanted) return true;
  // Bytes not yet taken move to the front so reads append after them. With begin_ 100 and end_
  // 130, for example, 30 bytes end up at 0 to 29.
  std::copy(in_.begin() + static_cast<std::ptrdiff_t>(begin_),
            in_.begin() + static_cast<std::ptrdiff_t>(end_), in_.begin());
  end_ -= begin_;
  begin_ = 0;
  // Grows to the larger of wanted and 128 KiB, and never shrinks.
  if (in_.size() < std::max(wanted, kReadChunk)) in_.resize(std::max(wanted, kReadChunk));
  while (end_ < wanted) {
    // Reads as much as there is room for, possibly past wanted; the extra stays buffered for the
    // next receive.
    const ssize_t got = ::read(fd_, in_.data() + end_, in_.size() - end_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // gone, or silent past the receive timeout
    end_ += static_cast<size_t>(got);
  }
  return true;
}

bool Channel::receive(Message& message) {
  if (!fill(kHeaderBytes)) return false;
  const uint32_t kind = loadLe32(in_.data() + begin_), size = loadLe32(in_.data() + begin_ + 4);
  // A kind outside Hello to Status, or a size over the limit, is a broken peer: false is returned
  // with nothing taken, and ask then loses the helper.
  if (kind < static_cast<uint32_t>(Kind::Hello) || kind > static_cast<uint32_t>(Kind::Status) ||
      size > kMaxPayload || !fill(kHeaderBytes + size))
    return false;
  message.kind = static_cast<Kind>(kind);
  const auto from = in_.begin() + static_cast<std::ptrdiff_t>(begin_ + kHeaderBytes);
  message.payload.assign(from, from + size);
  begin_ += kHeaderBytes + size;
  return true;
}

std::vector<uint8_t> u64Payload(uint64_t value) {
  std::vector<uint8_t> payload(8);
  // Low half first, so the 8 bytes are little-endian; 0x100000002 becomes 02 00 00 00 01 00 00 00.
  storeLe32(payload.data(), static_cast<uint32_t>(value));
  storeLe32(payload.data() + 4, static_cast<uint32_t>(value >> 32));
  return payload;
}

uint64_t u64At(const std::vector<uint8_t>& payload, size_t offset) {
  if (payload.size() < offset + 8) return 0;
  return loadLe32(payload.data() + offset) |
         (uint64_t{loadLe32(payload.data() + offset + 4)} << 32);
}

uint32_t u32At(const std::vector<uint8_t>& payload, size_t offset) {
  return payload.size() < offset + 4 ? 0 : loadLe32(payload.data() + offset);
}

std::vector<uint8_t> statusPayload(const Status& status) {
  std::vector<uint8_t> payload = u64Payload(static_cast<uint64_t>(status.value));
  // The flags sit at offsets 8 to 11 in this order.
  for (bool flag : {status.failed, status.hasSound, status.soundDecoded, status.pictureChanged})
    payload.push_back(flag ? 1 : 0);
  // The three fields follow at offsets 12, 20 and 28.
  for (int64_t field : {status.quietUntilMs, status.endsAtMs, status.soundEndFrames}) {
    const std::vector<uint8_t> bytes = u64Payload(static_cast<uint64_t>(field));
    payload.insert(payload.end(), bytes.begin(), bytes.end());
  }
  return payload;
}

Status statusOf(const std::vector<uint8_t>& payload) {
  Status status;
  status.value = static_cast<int64_t>(u64At(payload, 0));
  // A missing flag byte reads as false.
  auto flag = [&](size_t at) { return payload.size() > at && payload[at] != 0; };
  status.failed = flag(8);
  status.hasSound = flag(9);
  status.soundDecoded = flag(10);
  status.pictureChanged = flag(11);
  // Too short for them: nothing is quiet, nothing ended, no sound yet.
  if (payload.size() >= kStatusBytes) {
    status.quietUntilMs = static_cast<int64_t>(u64At(payload, 12));
    status.endsAtMs = static_cast<int64_t>(u64At(payload, 20));
    status.soundEndFrames = static_cast<int64_t>(u64At(payload, 28));
  }
  return status;
}

}  // namespace pendrelo::host::movie_wire
