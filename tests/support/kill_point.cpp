/*
 * Runs the work in a forked child that reports the kill point through a pipe; the parent waits for
 * that byte, kills the child with SIGKILL and reaps it.
 */
#include "support/kill_point.h"

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pendrelo::testing {

bool killWhenReached(const std::function<void(const KillPoint& reached)>& work) {
  int ready[2];
  if (pipe(ready) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(ready[0]);
    close(ready[1]);
    return false;
  }
  if (child == 0) {
    close(ready[0]);
    work([&] {
      const char byte = 1;
      (void)!write(ready[1], &byte, 1);
      for (;;) pause();
    });
    _exit(0);  // never the test framework's exit path: the parent reports
  }
  // The parent must drop its own write end, or its read would never see end of file when the child
  // exits without reaching the point.
  close(ready[1]);
  char byte = 0;
  ssize_t got = 0;
  do {
    got = read(ready[0], &byte, 1);
  } while (got < 0 && errno == EINTR);
  close(ready[0]);
  const bool reached = got == 1;
  if (reached) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // False if the child exited normally or died of some other signal.
  return reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace pendrelo::testing
