/*
 * Reads the process start from /proc and its processor time from getrusage, and prints both beside
 * a step name on stderr. Each reading gives -1 when its file or call fails.
 */
#include "host/startup_timings.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace pendrelo::host {
namespace {

// Field 22 of /proc/self/stat, in clock ticks after boot. The command name (field 2) may hold
// spaces and parentheses, so counting starts after its closing parenthesis.
bool startTicks(long long& ticks) {
  std::ifstream in("/proc/self/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // This skips fields 3 to 21, so the next read takes field 22, the start time.
  for (int number = 3; number < 22; ++number) fields >> field;
  return static_cast<bool>(fields >> ticks);
}

}  // namespace

double processAgeMs() {
  long long ticks = 0;
  timespec now{};
  const long perSecond = sysconf(_SC_CLK_TCK);
  // Both CLOCK_BOOTTIME and the start ticks count from boot, including any suspend, so they can be
  // subtracted.
  if (!startTicks(ticks) || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
    return -1;
  }
  const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + now.tv_nsec / 1.0e6;
  // Ticks become milliseconds through the clock rate, e.g. 250 ticks at 100 per second is 2500 ms
  // after boot.
  return nowMs - static_cast<double>(ticks) * 1000.0 / static_cast<double>(perSecond);
}

double processCpuMs() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void noteStartupStep(std::string_view step) {
  std::fprintf(stderr, "pendrelo: timings: %7.1f ms (cpu %6.1f ms)  %.*s\n", processAgeMs(),
               processCpuMs(), static_cast<int>(step.size()), step.data());
}

}  // namespace pendrelo::host
