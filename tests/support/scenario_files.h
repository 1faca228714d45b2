// Writers of small game folders for end-to-end tests, over the tests' own archive writer
// (archive_writer.h), independent of the engine's archive code.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/archive_writer.h"

namespace pendrelo::testing {

// A decoded scenario block: header, label table (id, code offset), bytecode, string area.
Bytes scenarioBlock(const std::vector<std::pair<uint16_t, uint16_t>>& labels, const Bytes& code,
                    const Bytes& strings = {});
// An archive file of the given entries (an empty entry is an empty slot).
void writeArchive(const std::string& path, const std::vector<Bytes>& entries);
// A game folder whose sall.snl holds block 5 (and only it), as stored.
void writeBootBlock(const std::string& gameFolder, const Bytes& block5);

// A fresh empty folder for one test.
std::string freshFolder(const std::string& name);

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};
// Runs the engine binary with args; a run longer than timeoutSeconds is killed and fails.
RunResult runEngine(const std::vector<std::string>& args, int timeoutSeconds = 60);

}  // namespace pendrelo::testing
