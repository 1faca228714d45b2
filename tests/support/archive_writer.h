// An archive writer for tests, independent of the engine's and the tool's code: it lays the
// bytes out by hand so that reader faults cannot hide behind a matching writer fault.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pendrelo::testing {

using Bytes = std::vector<uint8_t>;

// count, sizes, entries back to back; an empty Bytes is an empty slot.
Bytes archiveBytes(const std::vector<Bytes>& entries);
// A packed entry: flags, dataLength, payload.
Bytes packedEntry(uint16_t flags, uint32_t dataLength, const Bytes& payload);
inline Bytes storedEntry(const Bytes& data) {
  return packedEntry(0, static_cast<uint32_t>(data.size()), data);
}

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);
Bytes bytesOf(const std::string& text);

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace pendrelo::testing
