// A progress line on stderr for the whole-archive tools: only for large archives, and at most
// one line per tenth of the entries, so small runs and test logs stay quiet.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace pendrelo::tool {

class Progress {
 public:
  static constexpr uint64_t kLargeArchiveBytes = 64ull << 20;

  Progress(const char* command, std::string name, uint64_t archiveBytes, uint32_t entries)
      : command_(command),
        name_(std::move(name)),
        entries_(entries),
        shown_(archiveBytes >= kLargeArchiveBytes && entries > 0) {}

  void done(uint32_t finished) {
    if (!shown_) return;
    uint32_t tenth = static_cast<uint32_t>(uint64_t{finished} * 10 / entries_);
    if (tenth == lastTenth_) return;
    lastTenth_ = tenth;
    std::fprintf(stderr, "%s: %s: %u of %u entries\n", command_, name_.c_str(), finished, entries_);
  }

 private:
  const char* command_;
  std::string name_;
  uint32_t entries_;
  bool shown_;
  uint32_t lastTenth_ = 0;
};

}  // namespace pendrelo::tool
