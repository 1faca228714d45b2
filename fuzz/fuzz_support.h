// Helpers shared by the fuzz targets (header-only: each fuzz_*.cpp is its own program).
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/engine.h"
#include "host/headless/headless_host.h"
#include "shell/connect_subsystems.h"

namespace pendrelo::fuzz {

// A private folder for the files a target writes, made once per process. Memory-backed where
// the machine has it: a disk file system flushes a file rewritten in place on every close, which
// cost more than the parsing under test.
// Removed when the run ends normally (a memory-backed folder left behind would hold memory).
inline const std::string& scratchFolder() {
  struct Folder {
    Folder() {
      for (const char* base : {"/dev/shm", "/tmp"}) {
        path = std::string(base) + "/pendrelo-fuzz-XXXXXX";
        if (::mkdtemp(path.data())) return;
      }
      std::abort();
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::string path;
  };
  static const Folder folder;
  return folder.path;
}

// Plain descriptor writes: a stdio stream would allocate (and the sanitizer fill) its buffer on
// every input.
inline void writeScratchAt(const std::string& path, size_t offset, const uint8_t* data, size_t size,
                           bool truncate = false) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0600);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

inline void writeScratchFile(const std::string& path, const uint8_t* data, size_t size) {
  writeScratchAt(path, 0, data, size, true);
}

// A headless host kept for the whole run: a new one costs megabytes of zeroed sound rings and
// picture buffers, far more than most inputs. beginInput() makes it look new to the next engine
// (no window, timers, messages, sound or movie; a clock that reads 0); boxes are answered as an
// unscripted headless run answers them, but not recorded (a run of millions would keep each).
class QuietHost : public host::HeadlessHost {
 public:
  QuietHost() : HeadlessHost({}, "") {}

  void beginInput() {
    closeAudio();
    if (std::exchange(movieOpened_, false)) movieClose();  // closing builds a new player
    destroyWindow();
    for (int id : timers_) HeadlessHost::killTimer(id);
    timers_.clear();
    host::Message message;
    while (takeMessage(message, -1)) {
    }
    host::Rect rect;
    while (takeInvalidRect(rect)) {
    }
    setTextInput(false);
    takeTypedText();
    // The mix and the sound service fall on whole 100 ms steps of the clock, as from 0.
    origin_ = HeadlessHost::audioClockMs();
    if (origin_ % 100) sleepMs(100 - origin_ % 100);
    origin_ = HeadlessHost::audioClockMs();
  }

  uint32_t nowMs() override { return HeadlessHost::nowMs() - origin_; }
  uint32_t audioClockMs() override { return HeadlessHost::audioClockMs() - origin_; }
  void waitForEvents(std::optional<uint32_t> deadlineMs) override {
    if (deadlineMs) *deadlineMs += origin_;
    HeadlessHost::waitForEvents(deadlineMs);
  }
  bool movieOpen(host::MovieByteSource* source, const std::string& path) override {
    movieOpened_ = true;
    return HeadlessHost::movieOpen(source, path);
  }
  bool setTimer(int id, uint32_t periodMs) override {
    timers_.insert(id);
    return HeadlessHost::setTimer(id, periodMs);
  }
  void killTimer(int id) override {
    timers_.erase(id);
    HeadlessHost::killTimer(id);
  }
  host::Answer messageBox(std::string_view, std::string_view, host::Buttons buttons) override {
    return buttons == host::Buttons::Ok ? host::Answer::Ok : host::Answer::Yes;
  }

 private:
  uint32_t origin_ = 0;
  bool movieOpened_ = false;
  std::set<int> timers_;
};

inline QuietHost& sharedHost() {
  static QuietHost host;
  return host;
}

// One engine over a headless host with no input, kept for the whole run (making one per input
// would spend the run zeroing buffers).
struct FuzzEngine {
  FuzzEngine() : engine(sharedHost(), RunOptions{}) { connectSubsystems(engine); }
  Engine engine;
};

// The shared engine for one input: it looks fresh to the code under test, and what the input
// made it hold is given back when the input ends. libFuzzer scans the whole heap for leaks after
// any input that ends holding more blocks than it began with, and the engine's buffers make
// that scan cost a hundred inputs.
class EngineInput {
 public:
  EngineInput() : e_(shared().engine) {
    EngineState& st = e_.st;
    st.shell.runState = kRunning;
    st.vm.currentScenario = -1;
    st.vm.labelHint = 1;
    st.platform.installFolder = scratchFolder();
  }
  ~EngineInput() {
    EngineState& st = e_.st;
    st.shell.reports = {};
    st.resource.currentFileName = {};
  }
  EngineInput(const EngineInput&) = delete;
  EngineInput& operator=(const EngineInput&) = delete;
  Engine& engine() { return e_; }

 private:
  static FuzzEngine& shared() {
    static FuzzEngine engine;
    return engine;
  }
  Engine& e_;
};

// Makes the shared engine's state new for the next input, member by member: the words' new
// values are copied into the memory they already have (building a new state zeroes and faults
// in a quarter megabyte of words, more than most inputs cost), the rest is built anew.
inline void renewState(Engine& e) {
  static const VmState freshVm;
  EngineState& st = e.st;
  static_assert(
      sizeof(EngineState) == sizeof(ShellState) + sizeof(ResourceState) + sizeof(VmState) +
                                 sizeof(GraphicsState) + sizeof(StageState) + sizeof(TextState) +
                                 sizeof(InputState) + sizeof(ScreensState) + sizeof(SoundState) +
                                 sizeof(MovieState) + sizeof(PersistState) + sizeof(PlatformState) +
                                 sizeof(AnimState),
      "a member of the engine's state is missing here");
  st.vm = freshVm;
  st.shell = {};
  st.resource = {};
  st.graphics = {};
  st.stage = {};
  st.text = {};
  st.input = {};
  st.screens = {};
  st.sound = {};
  st.movie = {};
  st.persist = {};
  st.platform = {};
  st.anim = {};
  connectSubsystems(e);
}

// The shared engine and host, both as new, for an input that runs the engine freely (whatever
// one input left in them would steer the next). They are made new when the input ends, so what
// it allocated is given back within it (see EngineInput).
class RenewedEngine {
 public:
  RenewedEngine() {
    static const bool renewed = (renew(), true);
    (void)renewed;
  }
  ~RenewedEngine() { renew(); }
  RenewedEngine(const RenewedEngine&) = delete;
  RenewedEngine& operator=(const RenewedEngine&) = delete;
  Engine& engine() { return shared().engine; }

 private:
  static FuzzEngine& shared() {
    static FuzzEngine engine;
    return engine;
  }
  static void renew() {
    sharedHost().beginInput();
    renewState(shared().engine);
  }
};

}  // namespace pendrelo::fuzz
