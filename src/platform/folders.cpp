/*
 * Picks the installation folders, trying in order a --game folder, the machine hive's install
 * entry and the current folder, and records the result in PlatformState.
 */
#include "platform/folders.h"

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

std::string withSeparator(std::string folder) {
  // An empty folder becomes "/".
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
  // Only types 0 … 2 are accepted, and a failed read also gives -1.
  if (set > 2) p.installType = -1;
  if (p.installType < 0) return false;
  p.installFolder = dir;
  if (!readInstallEntry(e, nullptr, &p.secondaryFolder, nullptr)) {
    // Without its own entry, the secondary folder falls back to the current folder.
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
  // --home takes precedence over the host's documents folder.
  if (!options.homeFolder.empty()) return options.homeFolder + "/Documents";
  return host::userDocumentsFolder();
}

bool installationSetup(Engine& e) {
  if (!e.options.gameFolder.empty()) {
    entryFromFolder(e, e.options.gameFolder);
    return true;
  }
  if (entryFromMachineHive(e)) return true;
  const std::string current = currentFolderOf(e);
  // The archive name is matched in the current folder regardless of case.
  if (current.empty() || !fileExists(host::findFileNoCase(current, kScenarioArchive))) return false;
  entryFromFolder(e, current);
  return true;
}

}  // namespace pendrelo
