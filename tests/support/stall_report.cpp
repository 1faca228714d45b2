// A test that hangs is killed by CTest at its timeout with nothing said of where it stood. Each
// test program carries this: a test (or the program's end) still running after kStallSeconds
// prints its name and the stack of the thread it runs on, then ends the program with a failure.
// An interval timer's signal is delivered to the main thread first, where the tests run, so no
// thread of our own is needed.
#include <execinfo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

// Present in sanitizer builds: symbolizes the stack, which backtrace() cannot for our statics.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {

// Below CTest's timeout for every test program (tests/CMakeLists.txt), so this speaks first;
// PENDRELO_STALL_SECONDS sets another limit (a debugging session under gdb wants none: 0).
constexpr int kStallSeconds = 100;
constexpr int kExitStalled = 3;

int stallSeconds = kStallSeconds;

// What the handler prints: written before the timer is armed, read only in the handler.
char stalledName[512] = "the test program";

void writeErr(const char* text) {
  (void)!write(STDERR_FILENO, text, strlen(text));
}

void reportStall(int) {
  writeErr("\n*** stalled: ");
  writeErr(stalledName);
  writeErr(" is still running; it stands at:\n");
  if (__sanitizer_print_stack_trace != nullptr) {
    __sanitizer_print_stack_trace();
  } else {
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  }
  _exit(kExitStalled);
}

void arm(const char* name) {
  if (stallSeconds <= 0) return;
  strncpy(stalledName, name, sizeof stalledName - 1);
  itimerval timer{};
  timer.it_value.tv_sec = stallSeconds;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void disarm() {
  itimerval timer{};
  setitimer(ITIMER_REAL, &timer, nullptr);
}

class StallReport : public ::testing::EmptyTestEventListener {
 public:
  StallReport() {
    if (const char* limit = std::getenv("PENDRELO_STALL_SECONDS")) stallSeconds = std::atoi(limit);
    // backtrace() loads its unwinder on first use, which a signal handler must not do.
    void* frames[1];
    backtrace(frames, 1);
    struct sigaction action {};
    action.sa_handler = reportStall;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
  }

  void OnTestStart(const ::testing::TestInfo& test) override {
    std::string name = std::string(test.test_suite_name()) + "." + test.name();
    arm(name.c_str());
  }
  void OnTestEnd(const ::testing::TestInfo&) override { disarm(); }
  // What follows the last test (static destructors, the leak check) may hang too.
  void OnTestProgramEnd(const ::testing::UnitTest&) override { arm("the end of the test program"); }
};

// gtest owns its listeners and deletes them at its end.
const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<StallReport>().release());
  return true;
}();

}  // namespace
