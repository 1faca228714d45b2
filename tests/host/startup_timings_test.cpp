/*
 * Checks the two process clocks: processAgeMs is wall time since the process started and grows
 * with sleeping, while processCpuMs is processor time, which a sleep barely moves and a busy loop
 * raises.
 */
#include "host/startup_timings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace pendrelo::host {
namespace {

TEST(StartupTimings, AgeCountsFromTheProcessStartAndGrowsWithTheWallClock) {
  const double first = processAgeMs();
  ASSERT_GE(first, 0.0);
  // This program has been running for less than the longest test may take.
  EXPECT_LT(first, 120000.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const double second = processAgeMs();
  // One millisecond below the 30 ms slept leaves room for clock granularity.
  EXPECT_GE(second - first, 29.0);
  EXPECT_LT(second - first, 5000.0);
}

TEST(StartupTimings, ProcessorTimeGrowsWithWorkNotWithSleep) {
  const double before = processCpuMs();
  ASSERT_GE(before, 0.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const double slept = processCpuMs();
  EXPECT_LT(slept - before, 40.0);
  // volatile keeps the busy loop's work from being optimised away, so it really uses the
  // processor.
  volatile unsigned sink = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
  while (std::chrono::steady_clock::now() < until) sink = sink + 1;
  EXPECT_GT(processCpuMs(), slept);
}

}  // namespace
}  // namespace pendrelo::host
