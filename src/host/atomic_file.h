// The one way player files reach the disk: the new contents go to a temporary file beside the
// target, are flushed to the device and then renamed over the target, so a crash, a full disk
// or a killed process leaves either the previous file or the new one, never a mixture.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace pendrelo::host {

// A fault injected into the writes of one engine, for tests: once `failAfterBytes` bytes of a
// file have been written, `onReach` runs (if set) and the write then fails as a full disk would.
struct WriteFault {
  int64_t failAfterBytes = -1;  // < 0: no fault
  std::function<void()> onReach;
};

enum class WriteResult {
  Ok,
  CannotCreate,  // the temporary file (or its folder) could not be created
  CannotWrite,   // writing, flushing or renaming failed; the target is unchanged
};

// Replaces `path` with `data` atomically. The folder of `path` must exist.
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
