// The single-instance lock: one lock file per home, held by an open descriptor until exit, so
// the kernel drops it when the process ends, however it ends.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace pendrelo::host {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Tries to take the lock on path, polling every 10 ms; sleep and now are the host's clock so
  // the headless host waits in virtual time. False when another process holds it past timeoutMs.
  bool acquire(const std::string& path, uint32_t timeoutMs, const std::function<uint32_t()>& now,
               const std::function<void(uint32_t)>& sleep);
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace pendrelo::host
