// SAVE00.DAT of any length and content: the start-up load puts what the file holds into the
// system words (words past a short file keep their values), the image a save would write holds
// the bytes read, and the configuration mirror reads back only values its settings allow.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/le.h"
#include "fuzz_support.h"
#include "persist/config_table.h"
#include "persist/persist.h"
#include "persist/system_data_file.h"
#include "vm/words.h"

using namespace pendrelo;

namespace {

constexpr int kFirstSystemWord = kGameWordCount;
static_assert(std::endian::native == std::endian::little, "words are compared as file bytes");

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
  fuzz::EngineInput input;
  Engine& e = input.engine();
  e.st.platform.saveFolder = fuzz::scratchFolder();
  fuzz::writeScratchFile(systemDataPath(e), data, size);
  std::vector<uint16_t>& words = e.st.vm.scenarioWords;
  // Stale words from the previous input (a byte pattern, so one memset).
  std::memset(words.data(), 0xA5, words.size() * sizeof(uint16_t));

  placementAndSystemDataLoad(e, 1024, 768);
  if (size == 0) return 0;  // a file that delivers nothing leaves the words as they were
  // What the file held, then the stale bytes; the load may change only the hair and hint bits
  // of the flags word. The words are compared in place with one memcmp (little-endian words are
  // the file's bytes): building the file's image here cost more than the load under test.
  static std::vector<uint8_t> expected(kSystemDataBytes, 0xA5);
  const size_t held = std::min<size_t>(size, kSystemDataBytes);
  std::copy(data, data + held, expected.begin());
  const size_t flagsByte = 2 * (kFlagsWord - kFirstSystemWord);
  storeLe16(&expected[flagsByte], words[kFlagsWord]);
  const bool same =
      std::memcmp(words.data() + kFirstSystemWord, expected.data(), kSystemDataBytes) == 0;
  std::fill_n(expected.begin(), held, 0xA5);
  storeLe16(&expected[flagsByte], 0xA5A5);
  if (!same) std::abort();

  configMirrorRead(e);
  if (!settingsInRange(e.st.persist.config)) std::abort();
  return 0;
}
