// The file layer under every archive reader: a POSIX file with 64-bit sizes and positions, and
// a fault hook so tests can make an open or a read fail at a chosen point.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pendrelo {

enum class FileOp { Open, Read };
// Called before each open or read of `path`: -1 lets it run; any other value N makes it fail
// (a read delivers its first N bytes before failing).
using FileFaultHook = std::function<int64_t(FileOp op, const std::string& path)>;

struct ReadResult {
  size_t got = 0;       // bytes delivered (fewer than asked at the end of the file)
  bool failed = false;  // the system reported an error after `got` bytes
};

class File {
 public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Reading: existing files only. Writing: created when missing, never truncated.
  static File open(const std::string& path, bool forWriting, const FileFaultHook* hook = nullptr);

  bool valid() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  ReadResult read(void* buffer, size_t length);
  bool write(const void* data, size_t length);
  int64_t size();                            // -1 on failure
  int64_t seek(int64_t offset, int origin);  // origin 0 start, 1 current, 2 end; -1 on failure

 private:
  int fd_ = -1;
  std::string path_;
  const FileFaultHook* hook_ = nullptr;
};

// folder + "/" + name, taking an entry of the folder whose name differs only in ASCII case when
// the exact name is absent (game folders copied from a Windows disc are often upper-case).
std::string gameFilePath(const std::string& folder, std::string_view name);

}  // namespace pendrelo
