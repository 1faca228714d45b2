// pendrelo-tool disasm: a decoded block file to scenario source on stdout.
#include <cstdio>
#include <cstdlib>

#include "asm_files.h"
#include "commands.h"
#include "vm/disassembler.h"

namespace pendrelo::tool {

int runDisasm(const Args& args) {
  // Without --block, -1 is passed to disassembleBlock as the block number.
  int blockNumber = -1;
  if (args.size() == 3 && args[1] == "--block") {
    char* end = nullptr;
    long n = std::strtol(args[2].c_str(), &end, 10);
    // Trailing characters after the number, or a value outside 0 to 65535, are refused with exit
    // code 2.
    if (*end != '\0' || n < 0 || n > 65535) {
      std::fprintf(stderr, "disasm: bad block number %s\n", args[2].c_str());
      return 2;
    }
    blockNumber = static_cast<int>(n);
  } else if (args.size() != 1) {
    std::fprintf(stderr, "usage: pendrelo-tool disasm BLOCK [--block N]\n");
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!readBinaryFile(args[0], bytes)) {
    std::fprintf(stderr, "disasm: cannot read %s\n", args[0].c_str());
    return 1;
  }
  std::string source, error;
  if (!disassembleBlock(bytes, blockNumber, source, error)) {
    std::fprintf(stderr, "disasm: %s: %s\n", args[0].c_str(), error.c_str());
    return 1;
  }
  // The source is written exactly as produced, with no newline added.
  std::fwrite(source.data(), 1, source.size(), stdout);
  return 0;
}

}  // namespace pendrelo::tool
