#include "host/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pendrelo::host {
namespace {

// Owns one file descriptor.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now; false when the close reported an error (a late write failure on some systems).
  bool reset() {
    if (fd_ < 0) return true;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  int fd_;
};

constexpr size_t kWriteChunk = 64 * 1024;

std::string fileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the injected fault is aimed at this step of writing `path`.
bool aimedAt(const WriteFault* fault, WriteStep step, const std::string& path) {
  return fault && fault->step == step &&
         (fault->fileName.empty() || fault->fileName == fileNameOf(path));
}

// Makes the step fail as the fault says; always false, for the caller's result.
bool strike(const WriteFault& fault) {
  if (fault.onReach) fault.onReach();
  errno = fault.error;
  return false;
}

bool writeAll(int fd, std::span<const uint8_t> data, size_t limit) {
  size_t done = 0;
  while (done < limit) {
    const ssize_t n = ::write(fd, data.data() + done, std::min(kWriteChunk, limit - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes and flushes the data; with a fault aimed here, only its first bytes before failing.
bool writeAndFlush(int fd, std::span<const uint8_t> data, const std::string& path,
                   const WriteFault* fault) {
  if (aimedAt(fault, WriteStep::Write, path)) {
    const auto landed = static_cast<size_t>(std::max<int64_t>(fault->afterBytes, 0));
    return writeAll(fd, data, std::min(data.size(), landed)) && strike(*fault);
  }
  if (!writeAll(fd, data, data.size())) return false;
  if (aimedAt(fault, WriteStep::Flush, path)) return strike(*fault);
  return ::fsync(fd) == 0;
}

std::string parentFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable. A folder that cannot be opened or that its file system
// cannot sync is no fault of this write; a device error or a full disk here is: the rename
// might not survive a power cut, so the caller hears of it.
bool syncFolder(const std::string& path, const WriteFault* fault) {
  if (aimedAt(fault, WriteStep::FolderSync, path)) return strike(*fault);
  Fd dir(::open(parentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.ok() || ::fsync(dir.get()) == 0) return true;
  return errno != EIO && errno != ENOSPC && errno != EDQUOT;
}

bool closeFile(Fd& fd, const std::string& path, const WriteFault* fault) {
  const bool closed = fd.reset();
  return aimedAt(fault, WriteStep::Close, path) ? strike(*fault) : closed;
}

bool renameFile(const std::string& from, const std::string& to, const WriteFault* fault) {
  if (aimedAt(fault, WriteStep::Rename, to)) return strike(*fault);
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

WriteResult writeFileAtomically(const std::string& path, std::span<const uint8_t> data,
                                const WriteFault* fault) {
  const std::string temp = path + ".tmp";
  if (aimedAt(fault, WriteStep::Create, path)) {
    strike(*fault);
    return WriteResult::CannotCreate;
  }
  // Never through a link planted at the temporary name: it could point anywhere.
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!fd.ok()) return WriteResult::CannotCreate;
  const bool written = writeAndFlush(fd.get(), data, path, fault);
  if (!closeFile(fd, path, fault) || !written || !renameFile(temp, path, fault)) {
    const int error = errno;
    ::unlink(temp.c_str());
    errno = error;
    return WriteResult::CannotWrite;
  }
  return syncFolder(path, fault) ? WriteResult::Ok : WriteResult::CannotWrite;
}

PrefixReadResult readFilePrefix(const std::string& path, size_t maxBytes,
                                std::vector<uint8_t>& out) {
  out.clear();
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) return errno == ENOENT ? PrefixReadResult::Missing : PrefixReadResult::CannotOpen;
  // Sized from the file rather than from the limit: a limit of megabytes would otherwise be
  // zeroed and faulted in for a file of a few kilobytes, on every start. One byte more than
  // the size lets the read that finds the end land in the buffer; files that grow (or report
  // no size) make it double.
  struct stat st {};
  const size_t known =
      fstat(fd.get(), &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  out.resize(std::min(maxBytes, known > 0 ? known + 1 : size_t{4096}));
  size_t done = 0;
  while (done < maxBytes) {
    if (done == out.size()) out.resize(std::min(maxBytes, out.size() * 2));
    const ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.resize(done);
      return PrefixReadResult::Failed;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return PrefixReadResult::Ok;
}

bool folderExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace pendrelo::host
