/*
 * Thin typed wrappers that bind the settings hives to the engine: each read or write names one
 * value under kSettingsKey in the machine or user hive, and the install-entry reader pulls folders
 * and a dword from kInstallKey. settingsLoad fills both hives from the files chosen by hiveFiles;
 * settingsFlush writes only the user hive back, so machine values are read but never written here.
 */
#include "platform/registry.h"

#include "base/sjis.h"
#include "core/engine.h"
#include "platform/settings_store.h"

namespace pendrelo {
namespace {

// Room for a folder value including its terminator; a stored value of 260 bytes or more fails the
// read.
constexpr size_t kFolderBuffer = 260;

// Adds '/' unless the text already ends in '/' or '\'; for example "C:\Game" becomes "C:\Game/"
// and "/opt/game/" stays as it is.
std::string withSeparator(std::string folder) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder;
}

bool readFolder(Engine& e, std::string_view name, std::string* out) {
  std::string value;
  // A missing value, a value of another type or an oversized value all end here with *out left
  // untouched.
  if (!hiveReadString(e.st.platform.machineHive, kInstallKey, name, kFolderBuffer, value)) {
    return false;
  }
  *out = withSeparator(sjis::toUtf8(value));
  return true;
}

}  // namespace

bool regReadMachineDword(Engine& e, std::string_view name, uint32_t& out) {
  return hiveReadDword(e.st.platform.machineHive, kSettingsKey, name, out);
}

bool regReadMachineString(Engine& e, std::string_view name, size_t size, std::string& out) {
  return hiveReadString(e.st.platform.machineHive, kSettingsKey, name, size, out);
}

bool regReadUserDword(Engine& e, std::string_view name, uint32_t& out) {
  return hiveReadDword(e.st.platform.userHive, kSettingsKey, name, out);
}

bool regReadUserString(Engine& e, std::string_view name, size_t size, std::string& out) {
  return hiveReadString(e.st.platform.userHive, kSettingsKey, name, size, out);
}

// The write only changes the hive in memory, which cannot fail, so the result is always true;
// errors can only show up later in settingsFlush.
bool regWriteUserDword(Engine& e, std::string_view name, uint32_t value) {
  hiveWriteDword(e.st.platform.userHive, kSettingsKey, name, value);
  return true;
}

bool regWriteUserString(Engine& e, std::string_view name, std::string_view text) {
  hiveWriteString(e.st.platform.userHive, kSettingsKey, name, text);
  return true;
}

bool readInstallEntry(Engine& e, std::string* dir, std::string* cur, uint32_t* set) {
  if (dir && !readFolder(e, "dir", dir)) return false;
  if (cur && !readFolder(e, "cur", cur)) return false;
  // A null `set` counts as success; otherwise the result is that of the dword read.
  return !set || hiveReadDword(e.st.platform.machineHive, kInstallKey, "set", *set);
}

void settingsLoad(Engine& e) {
  const HiveFiles files = hiveFiles(e.options);
  // The machine hive is loaded before the user hive; both start from an empty Hive inside
  // hiveLoad.
  hiveLoad(e.st.platform.machineHive, files.machine, HiveRoot::LocalMachine);
  hiveLoad(e.st.platform.userHive, files.user, HiveRoot::CurrentUser);
}

bool settingsFlush(Engine& e) {
  PlatformState& p = e.st.platform;
  // writeFault is passed through so the file writer can take it into account.
  return hiveFlush(p.userHive, HiveRoot::CurrentUser, &p.writeFault);
}

}  // namespace pendrelo
