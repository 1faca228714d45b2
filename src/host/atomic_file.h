// The one way player files reach the disk: the new contents go to a temporary file beside the
// target, are flushed to the device and then renamed over the target, so a crash, a full disk
// or a killed process leaves either the previous file or the new one, never a mixture.
#pragma once
#include <cerrno>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace pendrelo::host {

// The operations of one atomic write, in the order they run.
enum class WriteStep : uint8_t {
  None,        // no fault: every write goes through
  Create,      // opening the temporary file
  Write,       // writing the data into it
  Flush,       // flushing it to the device
  Close,       // closing it
  Rename,      // putting it in the target's place
  FolderSync,  // making the rename itself last (after it the target is already the new file)
};

// A fault injected into the writes of one engine, for tests; inert unless `step` names an
// operation. That operation of every matching write fails with `error`, after `onReach` runs
// (a test may kill the process there).
struct WriteFault {
  WriteStep step = WriteStep::None;
  int error = ENOSPC;
  int64_t afterBytes = 0;  // Write: how many bytes land before the failure
  std::string fileName;    // empty: every file; else only a target of this name
  std::function<void()> onReach;

  // A disk that fills up once `bytes` of the file have been written.
  static WriteFault fullDiskAfter(int64_t bytes, std::function<void()> onReach = {}) {
    return WriteFault{WriteStep::Write, ENOSPC, bytes, {}, std::move(onReach)};
  }
};

enum class WriteResult {
  Ok,
  CannotCreate,  // the temporary file (or its folder) could not be created
  CannotWrite,   // writing, flushing or renaming failed: the target is unchanged; or the
                 // folder could not record the rename: the target is new but may not last
};

// Replaces `path` with `data` atomically. The folder of `path` must exist. A `fault` (tests
// only) makes one step fail; errno then holds the failing step's error.
WriteResult writeFileAtomically(const std::string& path, std::span<const uint8_t> data,
                                const WriteFault* fault = nullptr);

enum class PrefixReadResult { Ok, Missing, CannotOpen, Failed };

// Reads at most `maxBytes` bytes of a file from its start (the whole file when smaller).
// Missing: the file does not exist; CannotOpen: it exists but cannot be opened; Failed: a read
// failed (`out` then holds what was read before the failure).
PrefixReadResult readFilePrefix(const std::string& path, size_t maxBytes,
                                std::vector<uint8_t>& out);

bool folderExists(const std::string& path);
bool fileExists(const std::string& path);

}  // namespace pendrelo::host
