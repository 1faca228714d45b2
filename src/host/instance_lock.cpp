#include "host/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pendrelo::host {

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

bool InstanceLock::acquire(const std::string& path, uint32_t timeoutMs,
                           const std::function<uint32_t()>& now,
                           const std::function<void(uint32_t)>& sleep) {
  if (fd_ >= 0) return true;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  uint32_t start = now();
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (now() - start >= timeoutMs) {
      close(fd);
      return false;
    }
    sleep(10);
  }
  fd_ = fd;
  return true;
}

}  // namespace pendrelo::host
