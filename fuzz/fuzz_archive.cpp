// The archive reader and both loaders on any archive file, and the size table as the tool
// reads it. Failures must be reports, never a crash or a runaway allocation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "resource/archive.h"
#include "resource/file.h"
#include "resource/file_layer.h"
#include "resource/loaders.h"

using namespace pendrelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::string path = fuzz::scratchFolder() + "/archive.dat";
  fuzz::writeScratchFile(path, data + 1, size - 1);
  int index = data[0] % 16;

  fuzz::EngineInput input;
  Engine& e = input.engine();
  setCurrentFileName(e, path);
  std::vector<uint8_t> out;
  uint32_t length = 0;
  if (loadDataEntry(e, path, index, out, length) && length > out.size()) std::abort();

  size_t seen = 0;
  e.st.shell.runState = kRunning;  // the picture loader gets its own chance
  loadPictureEntry(e, path, index, [&](Engine&, const uint8_t* png, size_t n) {
    if (n && png) seen = png[0] + png[n - 1];  // touch both ends of the payload
    return true;
  });

  File file = File::open(path, false);
  std::vector<uint32_t> sizes;
  if (readSizeTable(file, sizes) && 4 + 4 * sizes.size() > size - 1) std::abort();
  return static_cast<int>(seen * 0);
}
