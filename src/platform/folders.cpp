#include "platform/folders.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "core/engine.h"
#include "host/folders.h"
#include "platform/atomic_file.h"
#include "platform/registry.h"
#include "platform/settings_hive.h"

namespace pendrelo {
namespace {

constexpr std::string_view kScenarioArchive = "sall.snl";

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

// XDG_DOCUMENTS_DIR="$HOME/..." or an absolute path, as xdg-user-dirs writes it.
std::string documentsFromUserDirs(const std::string& home) {
  std::string config = environment("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::vector<uint8_t> bytes;
  if (readFilePrefix(config + "/user-dirs.dirs", 65536, bytes) != PrefixReadResult::Ok) return {};
  const std::string text(bytes.begin(), bytes.end());
  const std::string key = "\nXDG_DOCUMENTS_DIR=\"";
  const size_t at = ("\n" + text).find(key);
  if (at == std::string::npos) return {};
  const size_t start = at + key.size() - 1;
  const size_t end = text.find('"', start);
  if (end == std::string::npos) return {};
  std::string value = text.substr(start, end - start);
  if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
  return value.empty() || value[0] != '/' ? std::string() : value;
}

std::string withSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string currentFolderOf(Engine& e) {
  return e.st.shell.currentFolder.empty() ? e.host.currentFolder() : e.st.shell.currentFolder;
}

// The machine hive's entry, when it names a valid installation type.
bool entryFromMachineHive(Engine& e) {
  PlatformState& p = e.st.platform;
  uint32_t set = 0;
  std::string dir;
  p.installType = readInstallEntry(e, &dir, nullptr, &set) ? static_cast<int>(set) : -1;
  if (set > 2) p.installType = -1;
  if (p.installType < 0) return false;
  p.installFolder = dir;
  if (!readInstallEntry(e, nullptr, &p.secondaryFolder, nullptr)) {
    p.secondaryFolder = withSeparator(currentFolderOf(e));
  }
  return true;
}

void entryFromFolder(Engine& e, const std::string& folder) {
  PlatformState& p = e.st.platform;
  p.installFolder = withSeparator(folder);
  p.secondaryFolder = p.installFolder;
  p.installType = 2;
}

}  // namespace

std::string documentsFolder(const RunOptions& options) {
  if (!options.homeFolder.empty()) return options.homeFolder + "/Documents";
  const std::string home = environment("HOME");
  if (home.empty()) return {};
  const std::string xdg = documentsFromUserDirs(home);
  return xdg.empty() ? home + "/Documents" : xdg;
}

bool installationSetup(Engine& e) {
  if (!e.options.gameFolder.empty()) {
    entryFromFolder(e, e.options.gameFolder);
    return true;
  }
  if (entryFromMachineHive(e)) return true;
  const std::string current = currentFolderOf(e);
  if (current.empty() || !fileExists(host::findFileNoCase(current, kScenarioArchive))) return false;
  entryFromFolder(e, current);
  return true;
}

}  // namespace pendrelo
