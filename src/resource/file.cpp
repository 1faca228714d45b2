/*
 * Implements File over POSIX descriptors. One File owns a descriptor at a time: moves hand it over
 * and leave the source at -1, and the destructor closes it. When a fault hook is set, it is asked
 * before the open and before each read. A failing open never touches the system, and a failing
 * read delivers a bounded prefix.
 */
#include "resource/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

#include "host/folders.h"

namespace pendrelo {

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), hook_(other.hook_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // Closes the descriptor held before taking over, so it does not leak.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    hook_ = other.hook_;
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

File File::open(const std::string& path, bool forWriting, const FileFaultHook* hook) {
  File f;
  f.path_ = path;
  // An empty std::function counts as no hook, so later calls need only test the pointer.
  f.hook_ = hook && *hook ? hook : nullptr;
  // A hook answer of 0 or more fails the open: the File keeps its path but fd_ stays -1.
  if (f.hook_ && (*f.hook_)(FileOp::Open, path) >= 0) return f;
  int flags = forWriting ? (O_RDWR | O_CREAT) : O_RDONLY;
  f.fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  // POSIX lets a directory be opened read-only, so it is rejected here and the File comes back
  // invalid.
  if (f.fd_ >= 0 && !forWriting) {
    struct stat st {};
    if (::fstat(f.fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
      ::close(f.fd_);
      f.fd_ = -1;
    }
  }
  return f;
}

ReadResult File::read(void* buffer, size_t length) {
  ReadResult r;
  if (fd_ < 0) return {0, true};
  size_t limit = length;
  int64_t failAfter = hook_ ? (*hook_)(FileOp::Read, path_) : -1;
  // Example: failAfter 100 on a 4096-byte read delivers at most 100 bytes, then reports failure
  // once they have come.
  if (failAfter >= 0 && static_cast<uint64_t>(failAfter) < limit) limit = failAfter;
  auto* out = static_cast<uint8_t*>(buffer);
  while (r.got < limit) {
    ssize_t n = ::read(fd_, out + r.got, limit - r.got);
    // An interrupted read is retried. A 0 return is the end of the file and keeps what was got,
    // without failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {r.got, true};
    if (n == 0) return r;
    r.got += static_cast<size_t>(n);
  }
  if (failAfter >= 0) r.failed = true;
  return r;
}

bool File::write(const void* data, size_t length) {
  auto* in = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (fd_ >= 0 && done < length) {
    ssize_t n = ::write(fd_, in + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return fd_ >= 0;
}

int64_t File::size() {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

int64_t File::seek(int64_t offset, int origin) {
  // Maps origins 0, 1, 2 onto the POSIX whence values; any other origin is refused before
  // indexing.
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (fd_ < 0 || origin < 0 || origin > 2) return -1;
  return ::lseek(fd_, offset, kWhence[origin]);
}

std::string gameFilePath(const std::string& folder, std::string_view name) {
  std::string found = host::findFileNoCase(folder, name);
  if (!found.empty()) return found;
  // Without a case-insensitive match, the exact name is joined with a single slash.
  return (folder.empty() || folder.back() == '/' ? folder : folder + "/") + std::string(name);
}

}  // namespace pendrelo
