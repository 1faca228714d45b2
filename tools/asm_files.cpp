/*
 * Whole-file reading and atomic writing for the tools. One template reads a regular file in 64 KiB
 * chunks into either a byte vector or a string. Writing is passed to writeFileAtomically and
 * reduced to a bool.
 */
#include "asm_files.h"

#include <sys/stat.h>
#include <cstdio>
#include <memory>

#include "platform/atomic_file.h"

namespace pendrelo::tool {

namespace {

struct FileCloser {
  // FilePtr closes the file on every return path of readWhole.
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
  // out is cleared first, and anything that is not a regular file, such as a folder, is refused
  // before opening. After a read error out may still hold the bytes read before it.
  if (!isRegularFile(path)) return false;
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  char buf[65536];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.insert(out.end(), buf, buf + n);
  // fread returning 0 ends the loop both at end of file and on error; ferror tells the two apart.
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
  return writeFileAtomically(path, data) == WriteResult::Ok;
}

}  // namespace pendrelo::tool
