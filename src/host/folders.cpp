#include "host/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace pendrelo::host {
namespace {

std::string runtimeDir() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && *xdg) return xdg;
  return "/tmp";
}

}  // namespace

bool makeFolders(const std::string& dir, unsigned mode) {
  if (dir.empty()) return false;
  for (size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    std::string part = dir.substr(0, pos);
    if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  return stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string engineTempFolder(const std::string& home) {
  std::string dir;
  if (!home.empty()) {
    dir = home + "/tmp";
  } else if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
    dir = std::string(xdg) + "/pendrelo";
  } else {
    dir = "/tmp/pendrelo-" + std::to_string(getuid());
  }
  makeFolders(dir, 0700);
  return dir + "/";
}

std::string instanceLockPath(const std::string& home) {
  if (!home.empty()) {
    makeFolders(home + "/tmp", 0700);
    return home + "/tmp/pendrelo.lock";
  }
  std::string dir = runtimeDir();
  if (dir == "/tmp") return "/tmp/pendrelo-" + std::to_string(getuid()) + ".lock";
  return dir + "/pendrelo.lock";
}

}  // namespace pendrelo::host
