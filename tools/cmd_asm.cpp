// pendrelo-tool asm: scenario source to a block file, or several sources to a sall.snl.
#include <cstdio>
#include <map>

#include "asm_files.h"
#include "commands.h"
#include "vm/assembler.h"
#include "vm/scenario_archive.h"

namespace pendrelo::tool {

namespace {

// Errors are printed here, a read failure or "path:error" from the assembler, so callers only need
// to return 1.
bool assembleFile(const std::string& path, AssembledBlock& out) {
  std::string source, error;
  if (!readTextFile(path, source)) {
    std::fprintf(stderr, "asm: cannot read %s\n", path.c_str());
    return false;
  }
  if (!assembleBlock(source, out, error)) {
    std::fprintf(stderr, "%s:%s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (writeOutputAtomic(path, bytes)) return true;
  std::fprintf(stderr, "asm: cannot write %s\n", path.c_str());
  return false;
}

// Blocks are collected in a map keyed by block number, so buildScenarioArchive gets them in
// ascending order whatever the order of the arguments. A source with no block line, or a number
// given twice, stops the run before anything is written.
int assembleArchive(const std::string& outPath, const Args& sources) {
  std::map<int, std::vector<uint8_t>> blocks;
  for (const std::string& path : sources) {
    AssembledBlock block;
    if (!assembleFile(path, block)) return 1;
    if (block.blockNumber < 0) {
      std::fprintf(stderr, "%s: a source for --archive needs a \"block N\" line\n", path.c_str());
      return 1;
    }
    // emplace reports false when the number is already taken; blockNumber is still readable for
    // the message.
    if (!blocks.emplace(block.blockNumber, std::move(block.bytes)).second) {
      std::fprintf(stderr, "%s: block %d is given twice\n", path.c_str(), block.blockNumber);
      return 1;
    }
  }
  return write(outPath, buildScenarioArchive(blocks)) ? 0 : 1;
}

}  // namespace

int runAsm(const Args& args) {
  if (args.size() >= 3 && args[0] == "--archive") {
    return assembleArchive(args[1], Args(args.begin() + 2, args.end()));
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: pendrelo-tool asm SOURCE OUT | asm --archive OUT SOURCE...\n");
    return 2;
  }
  AssembledBlock block;
  if (!assembleFile(args[0], block)) return 1;
  // Exit codes: 0 on success, 1 when reading, assembling or writing fails, 2 for usage.
  return write(args[1], block.bytes) ? 0 : 1;
}

}  // namespace pendrelo::tool
