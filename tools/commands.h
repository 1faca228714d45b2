// The subcommands of pendrelo-tool. Each takes its own arguments (after the command name) and
// returns the process exit code; messages go to stderr.
#pragma once
#include <string>
#include <vector>

namespace pendrelo::tool {

using Args = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const Args& args);
};

// All commands, in the order `pendrelo-tool --help` lists them.
const std::vector<Command>& commands();

}  // namespace pendrelo::tool
