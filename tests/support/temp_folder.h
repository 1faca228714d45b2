// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/run_options.h"

namespace pendrelo::testing {

class TempFolder {
 public:
  // mkdtemp swaps the six X's in the buffer for a unique name and creates the folder; if that
  // fails, path_ stays empty and the destructor removes nothing.
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pendrelo-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    // Errors from removal are swallowed, so the destructor never throws.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  std::string file(const std::string& name) const { return *this / name; }

 private:
  std::string path_;
};

// Options of a run whose per-user files all lie under `home`.
inline RunOptions homeOptions(const std::string& home) {
  RunOptions options;
  options.homeFolder = home;
  return options;
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives an empty vector, since the failed stream yields an empty
  // iterator range.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Missing parent folders are made first.
inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ignored;
  // A failure here is ignored; the ofstream below then fails to open and nothing is written.
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  // Opening without append truncates any existing file, so the result holds exactly these bytes.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline void writeText(const std::string& path, const std::string& text) {
  // The string's bytes are written unchanged, with no encoding conversion, so text already turned
  // into Shift-JIS stays in Shift-JIS.
  writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::string readText(const std::string& path) {
  const std::vector<uint8_t> bytes = readBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace pendrelo::testing
