// Helpers shared by the fuzz targets (header-only: each fuzz_*.cpp is its own program).
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/engine.h"
#include "host/headless/headless_host.h"
#include "shell/connect_subsystems.h"

namespace pendrelo::fuzz {

// A private folder for the files a target writes, made once per process.
inline const std::string& scratchFolder() {
  static const std::string folder = [] {
    std::string pattern = "/tmp/pendrelo-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder;
}

inline void writeScratchFile(const std::string& path, const uint8_t* data, size_t size) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f || (size && std::fwrite(data, 1, size, f.get()) != size)) std::abort();
}

// One engine over a headless host with no input, kept for the whole run (making one per input
// would spend the run zeroing buffers); reset() makes it look fresh to the code under test.
struct FuzzEngine {
  FuzzEngine() : host({}, ""), engine(host, RunOptions{}) { connectSubsystems(engine); }
  Engine& reset() {
    EngineState& st = engine.st;
    st.shell.runState = kRunning;
    st.shell.reports.clear();
    st.vm.currentScenario = -1;
    st.vm.labelHint = 1;
    st.platform.installFolder = scratchFolder();
    return engine;
  }
  host::HeadlessHost host;
  Engine engine;
};

inline Engine& freshEngine() {
  static FuzzEngine shared;
  return shared.reset();
}

}  // namespace pendrelo::fuzz
