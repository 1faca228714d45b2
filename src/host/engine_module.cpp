#include "host/engine_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace pendrelo::host {
namespace {

struct Opened {
  void* handle = nullptr;
  std::string why;  // when handle is null
};

Opened open(const std::string& path) {
  // Bound now, not at the first call: a library missing behind the module must fail here,
  // where it can be reported, not abort the process in the middle of a movie.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) return {handle, {}};
  const char* error = dlerror();
  return {nullptr, error != nullptr ? std::string(error) : "cannot open " + path};
}

}  // namespace

std::string executableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string exe(path, static_cast<size_t>(length));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

std::string moduleFolder() {
  const char* forced = std::getenv("PENDRELO_MODULE_DIR");
  if (forced != nullptr && *forced != '\0') return forced;
  return executableFolder();
}

void* moduleEntry(const std::string& fileName, const char* entryName, std::string& why) {
  const std::string folder = moduleFolder();
  if (folder.empty()) {
    why = "the folder of " + fileName + " is unknown";
    return nullptr;
  }
  const std::string path = folder + "/" + fileName;
  static std::mutex lock;
  static std::map<std::string, Opened> opened;  // by path: each is tried once
  std::lock_guard<std::mutex> guard(lock);
  auto found = opened.find(path);
  if (found == opened.end()) found = opened.emplace(path, open(path)).first;
  const Opened& module = found->second;
  if (module.handle == nullptr) {
    why = module.why;
    return nullptr;
  }
  dlerror();
  void* entry = dlsym(module.handle, entryName);
  if (entry == nullptr) why = fileName + " has no entry " + entryName;
  return entry;
}

}  // namespace pendrelo::host
