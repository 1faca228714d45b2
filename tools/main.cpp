// pendrelo-tool: reads and builds the engine's content files with the engine's own code.
#include <cstdio>
#include <cstring>

#include "commands.h"

int main(int argc, char** argv) {
  using namespace pendrelo::tool;
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(argc < 2 ? stderr : stdout, "usage: pendrelo-tool COMMAND [ARGS]\n");
    for (const Command& c : commands()) std::fprintf(argc < 2 ? stderr : stdout, "  %s\n", c.usage);
    return argc < 2 ? 2 : 0;
  }
  for (const Command& c : commands()) {
    if (std::strcmp(argv[1], c.name) == 0) return c.run(Args(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "pendrelo-tool: unknown command '%s' (see --help)\n", argv[1]);
  return 2;
}
