/*
 * Maps run options to the two hive files and moves hives between those files and memory. hiveFiles
 * picks the folders; hiveLoad resets the hive, reads a bounded prefix of the file and parses it,
 * falling back to an empty, write-protected hive when the file exists but is unusable. hiveFlush
 * writes through formatRegFile and an atomic file write only when the hive is dirty, writable and
 * backed by a file, and clears dirty only after success.
 */
#include "platform/settings_store.h"

#include <cstdio>

#include "core/run_options.h"
#include "host/folders.h"

namespace pendrelo {
namespace {

// Hives larger than this are not settings files; reading stops there.
constexpr size_t kMaxHiveBytes = 4 * 1024 * 1024;

// "a/b/user.reg" gives "a/b"; a bare file name gives ".".
std::string folderOf(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

}  // namespace

HiveFiles hiveFiles(const RunOptions& options) {
  HiveFiles files;
  if (!options.homeFolder.empty()) {
    files.user = options.homeFolder + "/config/user.reg";
    files.machine = options.homeFolder + "/config/machine.reg";
  } else {
    const std::string config = host::userConfigFolder();
    if (!config.empty()) files.user = config + "/QUOR/Pendrelo/user.reg";
    // Without a home folder the machine hive is the system-wide file; the user file stays empty
    // when no config folder is known.
    files.machine = kSystemMachineHive;
  }
  // An explicit machine settings file wins over both choices above.
  if (!options.machineSettings.empty()) files.machine = options.machineSettings;
  return files;
}

void hiveLoad(Hive& hive, const std::string& file, HiveRoot root) {
  hive = Hive{};
  hive.file = file;
  // An empty path means a hive that lives in memory only.
  if (file.empty()) return;
  std::vector<uint8_t> bytes;
  const PrefixReadResult read = readFilePrefix(file, kMaxHiveBytes, bytes);
  if (read == PrefixReadResult::Missing) return;
  RegParseResult parsed;
  // A file that fills the whole limit is treated as too large and left unparsed, so it is reported
  // as unreadable below.
  if (read == PrefixReadResult::Ok && bytes.size() < kMaxHiveBytes) {
    parsed = parseRegFile(bytes, root, hive);
  }
  if (!parsed.recognised) {
    std::fprintf(stderr, "pendrelo: settings file %s cannot be read; it is left untouched\n",
                 file.c_str());
    // The hive is reset again because parsing may have merged part of the file before failing.
    hive = Hive{};
    hive.file = file;
    hive.writable = false;
    return;
  }
  if (parsed.brokenLines > 0) {
    std::fprintf(stderr, "pendrelo: %s: %d line(s) not understood and skipped\n", file.c_str(),
                 parsed.brokenLines);
  }
  // Parsing fills the hive through the same setters that mark it dirty; the state just read counts
  // as unchanged.
  hive.dirty = false;
}

bool hiveFlush(Hive& hive, HiveRoot root, const WriteFault* fault) {
  // Nothing to do counts as success, including protected and memory-only hives.
  if (!hive.dirty || !hive.writable || hive.file.empty()) return true;
  const std::string folder = folderOf(hive.file);
  if (!host::makeFolders(folder, 0755)) return false;
  if (writeFileAtomically(hive.file, formatRegFile(hive, root), fault) != WriteResult::Ok) {
    return false;
  }
  // dirty stays set after a failure, so a later flush tries again.
  hive.dirty = false;
  return true;
}

}  // namespace pendrelo
