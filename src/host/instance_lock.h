// The single-instance guard: an exclusive flock on a lock file. The kernel drops the lock when
// the process ends, however it ends, so a crashed run never blocks the next one.
#pragma once
#include <cstdint>
#include <string>

namespace pendrelo::host {

class InstanceLock {
 public:
  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  ~InstanceLock();

  // One attempt on the file at path (created with mode 0600 when missing, never through a
  // symbolic link); never waits. True when this object holds the lock afterwards.
  bool tryAcquire(const std::string& path);
  // Tries every pollMs of real time until timeoutMs have passed (at least one attempt).
  bool acquire(const std::string& path, uint32_t timeoutMs, uint32_t pollMs = 10);
  bool held() const { return fd_ >= 0; }
  void release();
  // errno of the last failed open or lock (EWOULDBLOCK while another process holds it).
  int lastError() const { return lastError_; }

 private:
  int fd_ = -1;
  int lastError_ = 0;
};

}  // namespace pendrelo::host
