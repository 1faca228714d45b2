// Command line -> host -> engine.
#include <cstdio>
#include <string>
#include <vector>

#include "shell/command_line.h"

int main(int argc, char** argv) {
  using namespace pendrelo;
  std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine cl = parseCommandLine(args);
  if (!cl.error.empty()) {
    std::fprintf(stderr, "pendrelo: %s\n%s", cl.error.c_str(), commandLineHelp());
    return 2;
  }
  if (cl.showHelp) {
    std::fputs(commandLineHelp(), stdout);
    return 0;
  }
  if (cl.showVersion) {
    std::printf("pendrelo %s\n", PENDRELO_VERSION);
    return 0;
  }
  std::fprintf(stderr, "pendrelo: the engine shell is not built yet\n");
  return 1;
}
