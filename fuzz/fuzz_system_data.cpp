// SAVE00.DAT of any length and content: the start-up load puts what the file holds into the
// system words (words past a short file keep their values), the image a save would write holds
// the bytes read, and the configuration mirror reads back only values its settings allow.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "persist/config_table.h"
#include "persist/persist.h"
#include "persist/system_data_file.h"
#include "vm/words.h"

using namespace pendrelo;

namespace {

constexpr int kFirstSystemWord = kGameWordCount;

// Every numeric setting the mirror read back lies in its range.
bool settingsInRange(const Config& c) {
  for (const Setting& s : configSettings()) {
    if (s.kind != SettingKind::Range || !s.member) continue;
    if (static_cast<uint32_t>(c.*s.member) > s.max) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine& e = fuzz::freshEngine();
  e.st.platform.saveFolder = fuzz::scratchFolder();
  fuzz::writeScratchFile(systemDataPath(e), data, size);
  std::vector<uint16_t>& words = e.st.vm.scenarioWords;
  std::fill(words.begin(), words.end(), 0xA5A5);  // stale words from the previous input

  placementAndSystemDataLoad(e, 1024, 768);
  if (size == 0) return 0;  // a file that delivers nothing leaves the words as they were
  const std::vector<uint8_t> image = systemDataImage(words);
  // What the file held, then the stale bytes; the load may change only the hair and hint bits
  // of the flags word. One comparison keeps the run fast under coverage tracing.
  std::vector<uint8_t> expected(kSystemDataBytes, 0xA5);
  std::copy(data, data + std::min<size_t>(size, kSystemDataBytes), expected.begin());
  const size_t flagsByte = 2 * (kFlagsWord - kFirstSystemWord);
  expected[flagsByte] = image[flagsByte];
  expected[flagsByte + 1] = image[flagsByte + 1];
  if (std::memcmp(image.data(), expected.data(), kSystemDataBytes) != 0) std::abort();

  configMirrorRead(e);
  if (!settingsInRange(e.st.persist.config)) std::abort();
  return 0;
}
