/*
 * Holds the single-instance flock through one open descriptor that the object owns. A move hands
 * the descriptor over and leaves the source not holding. Destruction or release closes it, which
 * drops the lock. tryAcquire makes one attempt that does not block, and acquire repeats it against
 * a real-time steady clock.
 */
#include "host/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace pendrelo::host {

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), lastError_(other.lastError_) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    // Our own descriptor is closed first, so a lock already held is not leaked when another is
    // taken over.
    release();
    fd_ = std::exchange(other.fd_, -1);
    lastError_ = other.lastError_;
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  release();
}

void InstanceLock::release() {
  if (fd_ >= 0) close(fd_);  // closing the only descriptor drops the flock
  fd_ = -1;
}

bool InstanceLock::tryAcquire(const std::string& path) {
  // When the lock is already held this returns true without opening path, which is not compared
  // with the held one.
  if (held()) return true;
  // Read-only is enough for flock, and O_NOFOLLOW keeps a planted link from steering us.
  int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    lastError_ = errno;
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    lastError_ = errno;
    // The descriptor is closed so it does not leak; fd_ stays -1.
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool InstanceLock::acquire(const std::string& path, uint32_t timeoutMs, uint32_t pollMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // With timeoutMs 0 there is exactly one attempt. With 100 and pollMs 10 there is roughly one
  // attempt every 10 ms, and one more attempt follows every sleep, even a sleep that ends past the
  // deadline.
  while (!tryAcquire(path)) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
  return true;
}

}  // namespace pendrelo::host
