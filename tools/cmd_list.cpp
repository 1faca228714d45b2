// list ARCHIVE: one line INDEX<TAB>SIZE per slot of the size table (0 for an empty slot).
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "commands.h"
#include "resource/archive.h"
#include "resource/file.h"

namespace pendrelo::tool {

int runList(const Args& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: pendrelo-tool list ARCHIVE\n");
    return 2;
  }
  File f = File::open(args[0], false);
  if (!f.valid()) {
    std::fprintf(stderr, "list: cannot open %s\n", args[0].c_str());
    return 1;
  }
  std::vector<uint32_t> sizes;
  if (!readSizeTable(f, sizes)) {
    std::fprintf(stderr, "list: %s: the size table cannot be read\n", args[0].c_str());
    return 1;
  }
  for (size_t i = 0; i < sizes.size(); ++i) std::printf("%zu\t%" PRIu32 "\n", i, sizes[i]);
  return 0;
}

}  // namespace pendrelo::tool
