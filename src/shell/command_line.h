// The engine's command line: the options of a run and the two start switches "/s" and "/b".
#pragma once
#include <string>
#include <vector>

#include "core/run_options.h"

namespace pendrelo {

struct CommandLine {
  RunOptions options;
  bool showHelp = false;
  bool showVersion = false;
  std::string recordPath;  // --record (window runs): where the recorded input goes
  std::string error;       // non-empty: a bad command line (exit code 2)
};

CommandLine parseCommandLine(const std::vector<std::string>& args);
// "/s" and "/b" count only as whole arguments, so paths like /srv/… never match; "/s" wins.
int startModeFromArguments(const std::vector<std::string>& args);
const char* commandLineHelp();

}  // namespace pendrelo
