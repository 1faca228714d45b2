// --timings: how long start-up takes, step by step, on stderr. Times count from the moment
// the kernel started the process, so they include loading the shared libraries.
#pragma once
#include <string_view>

namespace pendrelo::host {

// Milliseconds since the process started (the kernel keeps that start in 10 ms ticks, so
// this may be up to 10 ms too long, never too short); negative when it cannot be read.
double processAgeMs();

// Processor time of the whole process so far (every thread), which a busy machine does not
// stretch as it stretches the age.
double processCpuMs();

// Prints "pendrelo: timings: <age> ms (cpu <time> ms)  <step>" on stderr.
void noteStartupStep(std::string_view step);

}  // namespace pendrelo::host
