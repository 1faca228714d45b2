#include "host/movie_decoder_wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "base/le.h"

namespace pendrelo::host::movie_wire {
namespace {

constexpr size_t kHeaderBytes = 8;

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL: a decoder that died must end the movie, not the engine.
    const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

bool readAll(int fd, uint8_t* bytes, size_t size, int timeoutMs) {
  while (size > 0) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, timeoutMs);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    const ssize_t got = ::read(fd, bytes, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

bool send(int fd, Kind kind, const uint8_t* payload, size_t size) {
  if (size > kMaxPayload) return false;
  uint8_t header[kHeaderBytes];
  storeLe32(header, static_cast<uint32_t>(kind));
  storeLe32(header + 4, static_cast<uint32_t>(size));
  return writeAll(fd, header, sizeof header) && writeAll(fd, payload, size);
}

bool send(int fd, Kind kind, const std::vector<uint8_t>& payload) {
  return send(fd, kind, payload.data(), payload.size());
}

bool receive(int fd, Message& message, int timeoutMs) {
  uint8_t header[kHeaderBytes];
  if (!readAll(fd, header, sizeof header, timeoutMs)) return false;
  const uint32_t kind = loadLe32(header), size = loadLe32(header + 4);
  if (kind < static_cast<uint32_t>(Kind::Hello) || kind > static_cast<uint32_t>(Kind::Status) ||
      size > kMaxPayload)
    return false;
  message.kind = static_cast<Kind>(kind);
  message.payload.resize(size);
  return readAll(fd, message.payload.data(), size, timeoutMs);
}

std::vector<uint8_t> u64Payload(uint64_t value) {
  std::vector<uint8_t> payload(8);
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
  for (bool flag : {status.failed, status.hasSound, status.soundDecoded, status.pictureChanged,
                    status.endedThen})
    payload.push_back(flag ? 1 : 0);
  return payload;
}

Status statusOf(const std::vector<uint8_t>& payload) {
  Status status;
  status.value = static_cast<int64_t>(u64At(payload, 0));
  auto flag = [&](size_t at) { return payload.size() > at && payload[at] != 0; };
  status.failed = flag(8);
  status.hasSound = flag(9);
  status.soundDecoded = flag(10);
  status.pictureChanged = flag(11);
  status.endedThen = flag(12);
  return status;
}

}  // namespace pendrelo::host::movie_wire
