// Runs the built pendrelo-tool with arguments and collects its exit code and output.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/archive_writer.h"
#include "support/paths.h"
#include "support/temp_folder.h"

namespace pendrelo::testing {

struct ToolRun {
  int exitCode = -1;
  std::string out, err;
};

// Paths here are our own temporary ones; arguments are quoted for the shell all the same.
inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// stdout and stderr go through files in `dir`.
inline ToolRun runTool(const TempFolder& dir, const std::vector<std::string>& args) {
  std::string command = quoted(toolBinary());
  for (const std::string& a : args) command += " " + quoted(a);
  command += " >" + quoted(dir.file("stdout")) + " 2>" + quoted(dir.file("stderr"));
  int status = std::system(command.c_str());
  ToolRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  Bytes out = readBytes(dir.file("stdout")), err = readBytes(dir.file("stderr"));
  run.out.assign(out.begin(), out.end());
  run.err.assign(err.begin(), err.end());
  return run;
}

}  // namespace pendrelo::testing
