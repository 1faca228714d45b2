// The data loader (scenario blocks, animation files, help texts) and the picture loader, both
// reading one entry of an archive through the shared read buffer. Callers set the current file
// name (file_layer.h) first; the loaders' reports quote it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pendrelo {

struct Engine;

constexpr size_t kReadBufferInitialSize = 0x200000;  // 2 MiB: most entries fit at once
constexpr size_t kBlockBufferInitialSize = 200000;

enum class LoadStatus {
  Ok,
  OpenFailed,  // the archive cannot be opened (nothing reported: the caller decides)
  Missing,     // no such entry, an empty slot, or an entry outside the file (nothing reported)
  Failed,      // a fatal error has been reported
};

// Gives the shared read buffer and the scenario block buffer their first sizes. Their users
// take at least these sizes on first use; start-up may call this to take the memory at once.
bool prepareSharedBuffers(Engine& e);

// Decodes entry `index` into `out` (grown, never shrunk) and its length into `length`.
LoadStatus loadDataEntryStatus(Engine& e, const std::string& path, int index,
                               std::vector<uint8_t>& out, uint32_t& length);
inline bool loadDataEntry(Engine& e, const std::string& path, int index, std::vector<uint8_t>& out,
                          uint32_t& length) {
  return loadDataEntryStatus(e, path, index, out, length) == LoadStatus::Ok;
}

// Receives a picture entry's PNG payload (valid only during the call) and fills its surface;
// false when it could not (having reported why).
using PictureDecoder = std::function<bool(Engine& e, const uint8_t* png, size_t size)>;
// Reads picture entry `index` and hands its payload to `decode`.
bool loadPictureEntry(Engine& e, const std::string& path, int index, const PictureDecoder& decode);

}  // namespace pendrelo
