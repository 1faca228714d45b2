// The desktop opener and the update download. The opener is xdg-open started directly with the
// target as its one argument, never through a shell, so nothing in the target is read as a command.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "host/http_fetch.h"
#include "host/sdl/sdl_host_impl.h"

extern char** environ;

namespace pendrelo::host::sdl {

bool SdlHost::openExternal(std::string_view target) {
  std::string argument(target);
  if (argument.empty() || argument[0] == '-') return false;  // never read as an option
  std::string program = "xdg-open";
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands over to the desktop and ends; its status says whether that worked.
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace pendrelo::host::sdl

namespace pendrelo::host::sdl {

HttpResult SdlHost::httpGet(const HttpRequest& request, std::string& body) {
  return fetchSmallFile(request, body);
}

}  // namespace pendrelo::host::sdl
