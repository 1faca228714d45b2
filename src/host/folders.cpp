/*
 * Finds and creates the engine's folders on a POSIX system from the environment, the user id and
 * the XDG user-dirs file. engineTempFolder tries candidate folders through makePrivateFolder,
 * which creates each with mode 0700 and then re-checks it with lstat; when none passes, it falls
 * back to mkdtemp. instanceLockPath uses the same candidate order but creates nothing outside
 * --home. The settings and documents folders count only absolute environment values, and the rest
 * are thin wrappers over stat, readdir, unlink, rename and getcwd.
 */
#include "host/folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/sjis.h"
#include "host/atomic_file.h"

namespace pendrelo::host {
namespace {

// Keeps a lone "/" so the root never becomes empty: "//" becomes "/", and "/a//" becomes "/a".
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string homeTmp(const std::string& homeFolder) {
  return withoutTrailingSlashes(homeFolder) + "/tmp";
}

// An XDG variable or $HOME when it names an absolute path (relative values are to be ignored).
std::string absoluteEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return withoutTrailingSlashes(value);
}

std::string runtimeFolder() {
  return absoluteEnvironment("XDG_RUNTIME_DIR");
}

// XDG_DOCUMENTS_DIR="$HOME/..." or an absolute path, as xdg-user-dirs writes it.
std::string documentsFromUserDirs(const std::string& config, const std::string& home) {
  std::vector<uint8_t> bytes;
  if (readFilePrefix(config + "/user-dirs.dirs", 65536, bytes) != PrefixReadResult::Ok) return {};
  const std::string text(bytes.begin(), bytes.end());
  const std::string key = "\nXDG_DOCUMENTS_DIR=\"";
  // A newline is put in front of the text so that a key on the first line matches, while a key
  // inside a longer name or after a '#' does not. Because at indexes that longer text, one is
  // taken off below. For text starting XDG_DOCUMENTS_DIR="$HOME/Docs", at is 0, the key is 20
  // bytes, start is 19 and the closing quote is at 29, so value is $HOME/Docs, which becomes home
  // plus /Docs.
  const size_t at = ("\n" + text).find(key);
  if (at == std::string::npos) return {};
  const size_t start = at + key.size() - 1;
  const size_t end = text.find('"', start);
  if (end == std::string::npos) return {};
  std::string value = text.substr(start, end - start);
  if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
  return value.empty() || value[0] != '/' ? std::string() : value;
}

std::string uidText() {
  return std::to_string(static_cast<unsigned long>(getuid()));
}

// A folder is private when it is a real folder of ours that nobody else may enter.
bool isPrivateFolder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  // lstat does not follow links, so a link to a folder fails S_ISDIR. mode & 077 is zero only when
  // no group or other permission bit is set.
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool makePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return isPrivateFolder(path);
}

std::string freshPrivateFolder() {
  std::string pattern = "/tmp/pendrelo-" + uidText() + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp replaces the six X's in place and creates the folder with mode 0700. On failure the
  // empty result means no folder at all.
  if (mkdtemp(buffer.data()) == nullptr) return {};
  return buffer.data();
}

}  // namespace

bool makeFolders(const std::string& path, unsigned mode) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  size_t pos = 0;
  while (pos != std::string::npos) {
    // Each slash after the first character ends a prefix, and the last pass, with pos at npos,
    // takes the whole path. For /a/b this tries /a and then /a/b. An empty prefix, or one ending
    // in '/' (from // or a trailing slash), is skipped.
    pos = path.find('/', pos + 1);
    std::string part = path.substr(0, pos);
    if (part.empty() || part.back() == '/') continue;
    if (mkdir(part.c_str(), static_cast<mode_t>(mode)) == 0) continue;
    struct stat st {};
    // stat follows links, so an existing link to a folder counts as a folder.
    if (errno != EEXIST || stat(part.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
  }
  return true;
}

std::string engineTempFolder(const std::string& homeFolder) {
  if (!homeFolder.empty()) {
    std::string folder = homeTmp(homeFolder);
    return makeFolders(folder, 0700) ? folder + "/" : std::string();
  }
  // Without --home, the runtime folder is tried before the per-uid /tmp folder, and each must pass
  // the private check.
  std::vector<std::string> candidates;
  if (std::string runtime = runtimeFolder(); !runtime.empty()) {
    candidates.push_back(runtime + "/pendrelo");
  }
  candidates.push_back("/tmp/pendrelo-" + uidText());
  for (const std::string& folder : candidates) {
    if (makePrivateFolder(folder)) return folder + "/";
  }
  std::string fresh = freshPrivateFolder();
  return fresh.empty() ? fresh : fresh + "/";
}

std::string instanceLockPath(const std::string& homeFolder) {
  if (!homeFolder.empty()) {
    std::string folder = homeTmp(homeFolder);
    makeFolders(folder, 0700);  // a failure shows as a failed open of the lock
    return folder + "/pendrelo.lock";
  }
  if (std::string runtime = runtimeFolder(); !runtime.empty()) return runtime + "/pendrelo.lock";
  return "/tmp/pendrelo-" + uidText() + ".lock";
}

std::string processCurrentFolder() {
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // Only ERANGE grows the buffer, which doubles from 256. Once a 2 MiB try fails, the call gives
    // up, and any other error, such as a removed current folder, gives an empty result.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
  return withoutTrailingSlashes(buffer.data());
}

std::string findFileNoCase(const std::string& folder, std::string_view name) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::string exact = base + std::string(name);
  struct stat st {};
  if (::stat(exact.c_str(), &st) == 0) return exact;
  // When several entries differ only in case, readdir order decides which one wins, and closedir
  // runs on every return through the unique_ptr. With an empty folder, "." is searched and the
  // bare name is returned.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                          ::closedir);
  if (!dir) return {};
  while (const dirent* entry = ::readdir(dir.get())) {
    if (sjis::equalsNoCase(entry->d_name, name)) return base + entry->d_name;
  }
  return {};
}

bool removeFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool renameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string userConfigFolder() {
  if (std::string xdg = absoluteEnvironment("XDG_CONFIG_HOME"); !xdg.empty()) return xdg;
  const std::string home = absoluteEnvironment("HOME");
  return home.empty() ? std::string() : home + "/.config";
}

std::string userDocumentsFolder() {
  const std::string home = absoluteEnvironment("HOME");
  if (home.empty()) return {};
  const std::string xdg = documentsFromUserDirs(userConfigFolder(), home);
  return xdg.empty() ? home + "/Documents" : xdg;
}

}  // namespace pendrelo::host
