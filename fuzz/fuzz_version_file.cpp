// The update check reads whatever a web server sends: any bytes must parse without a crash,
// and what is parsed must come from the first 1000 bytes and hold no line break.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/version_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pendrelo;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  VersionFile file;
  if (!parseVersionFile(text, file)) return 0;
  const size_t total = file.marker.size() + file.version.size() + file.size.size();
  if (total > kVersionFileMaxBytes) std::abort();
  for (const std::string* line : {&file.marker, &file.version, &file.size})
    if (line->find_first_of("\r\n") != std::string::npos) std::abort();
  updateAvailable(file, "1.00");
  leadingNumber(file.version);
  return 0;
}
