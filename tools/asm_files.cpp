#include "asm_files.h"

#include <sys/stat.h>
#include <cstdio>
#include <memory>

namespace pendrelo::tool {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

template <typename Container>
bool readWhole(const std::string& path, Container& out) {
  out.clear();
  if (!isRegularFile(path)) return false;
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  char buf[65536];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.insert(out.end(), buf, buf + n);
  return std::ferror(f.get()) == 0;
}

}  // namespace

bool readBinaryFile(const std::string& path, std::vector<uint8_t>& out) {
  return readWhole(path, out);
}

bool readTextFile(const std::string& path, std::string& out) {
  return readWhole(path, out);
}

bool writeOutputAtomic(const std::string& path, const std::vector<uint8_t>& data) {
  std::string temp = path + ".tmp";
  FilePtr f(std::fopen(temp.c_str(), "wb"));
  if (!f) return false;
  bool ok =
      std::fwrite(data.data(), 1, data.size(), f.get()) == data.size() && std::fflush(f.get()) == 0;
  ok = std::fclose(f.release()) == 0 && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

}  // namespace pendrelo::tool
