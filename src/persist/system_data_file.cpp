/*
 * Maps the system words, from word kGameWordCount on, to the bytes of SAVE00.DAT and reads or
 * writes that file. It also moves the window placement and the settings between Config and the
 * user hive. At load, the file's bytes are applied over the words, then systemDataAfterLoad
 * reconciles the hair and hint fields with Config. At save, configStore writes the hive and
 * systemDataWriteFile writes the file.
 */
#include "persist/system_data_file.h"

#include <algorithm>

#include "base/le.h"
#include "core/engine.h"
#include "persist/config_table.h"
#include "persist/persist.h"
#include "platform/registry.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

constexpr int kFirstSystemWord = kGameWordCount;  // word 100 sits at offset 0
constexpr int kSceneFlag142Word = 224;            // scene flag 142 is bit 14 of word 224
constexpr uint16_t kSceneFlag142Mask = 0x4000;
constexpr int kLateSceneFlagsWord = 226;  // scene flags 160 … 175

int32_t readPlacement(Engine& e, const char* key, int32_t fallback) {
  uint32_t stored = 0;
  // The stored DWORD is reinterpreted as signed, so a negative window position reads back as
  // negative.
  return regReadUserDword(e, key, stored) ? static_cast<int32_t>(stored) : fallback;
}

}  // namespace

void systemDataReset(Engine& e) {
  std::fill(e.st.vm.scenarioWords.begin() + kFirstSystemWord, e.st.vm.scenarioWords.end(), 0);
}

std::string systemDataPath(Engine& e) {
  return e.st.platform.saveFolder + "/SAVE00.DAT";
}

std::vector<uint8_t> systemDataImage(const std::vector<uint16_t>& words) {
  std::vector<uint8_t> image(kSystemDataBytes);
  for (size_t i = 0; i < kSystemDataBytes / 2; ++i) {
    // Word kFirstSystemWord + i becomes bytes 2i and 2i + 1, low byte first.
    storeLe16(&image[i * 2], words[kFirstSystemWord + i]);
  }
  return image;
}

void systemDataApply(std::vector<uint16_t>& words, const std::vector<uint8_t>& image) {
  const size_t n = std::min<size_t>(image.size(), kSystemDataBytes);
  for (size_t i = 0; i < n; ++i) {
    uint16_t& w = words[kFirstSystemWord + i / 2];
    const int shift = (i % 2) * 8;
    // Byte i lands in word kFirstSystemWord + i / 2, in the low half when i is even. A 5-byte
    // image fills two words and the low byte of the third.
    w = static_cast<uint16_t>((w & ~(0xFF << shift)) | (image[i] << shift));
  }
}

SystemDataRead systemDataReadFile(Engine& e) {
  if (e.st.platform.saveFolder.empty()) return {};  // no save folder was prepared
  std::vector<uint8_t> image;
  const PrefixReadResult r = readFilePrefix(systemDataPath(e), kSystemDataBytes, image);
  // These two results leave the words untouched. Any other result applies whatever bytes arrived,
  // even after a failure.
  if (r == PrefixReadResult::Missing || r == PrefixReadResult::CannotOpen) return {};
  systemDataApply(e.st.vm.scenarioWords, image);
  if (r == PrefixReadResult::Failed && !image.empty()) {
    return {SystemDataRead::ReadError, image.size()};
  }
  // A failure that delivered no byte also ends here, as Nothing.
  if (image.empty()) return {SystemDataRead::Nothing, 0};
  return {SystemDataRead::Read, image.size()};
}

WriteResult systemDataWriteFile(Engine& e) {
  if (e.st.platform.saveFolder.empty()) return WriteResult::CannotCreate;
  return writeFileAtomically(systemDataPath(e), systemDataImage(e.st.vm.scenarioWords),
                             &e.st.platform.writeFault);
}

void placementLoad(Engine& e, int screenWidth, int screenHeight) {
  Config& c = e.st.persist.config;
  c.winxm = readPlacement(e, "winxm", (screenWidth - host::kPictureWidth) / 2);
  c.winym = readPlacement(e, "winym", (screenHeight - host::kPictureHeight) / 2);
  // These are read after winxm and winym, so their defaults are the positions just loaded.
  c.bakwinxm = readPlacement(e, "bakwinxm", c.winxm);
  c.bakwinym = readPlacement(e, "bakwinym", c.winym);
  c.winx = readPlacement(e, "winx", c.winxm);
  c.winy = readPlacement(e, "winy", c.winym);
  c.helpsw = readPlacement(e, "helpsw", 1);
}

void systemDataAfterLoad(Engine& e) {
  Config& c = e.st.persist.config;
  std::vector<uint16_t>& words = e.st.vm.scenarioWords;
  writeField(e, kFlagsWord, kHairMask, c.hair != 0 ? 1 : 0);
  const bool earned =
      (words[kSceneFlag142Word] & kSceneFlag142Mask) != 0 || words[kLateSceneFlagsWord] != 0;
  // The hint stays only if scene flag 142 or any of the flags 160 … 175 is set.
  if (c.hint != 0 && !earned) {
    c.hint = 0;
    writeField(e, kFlagsWord, kHintMask, 0);
  }
}

void configStore(Engine& e) {
  const Config& c = e.st.persist.config;
  // name is written as a string and fsmode comes from the shell's full-screen state. Other keys go
  // through their Config member, and a key with no member writes nothing.
  for (const char* key : configSaveOrder()) {
    const std::string_view k = key;
    if (k == "name") {
      regWriteUserString(e, key, c.name);
    } else if (k == "fsmode") {
      regWriteUserDword(e, key, e.st.shell.fullScreen ? 1 : 0);
    } else if (const auto member = configMember(k)) {
      regWriteUserDword(e, key, static_cast<uint32_t>(c.*member));
    }
  }
}

}  // namespace pendrelo
