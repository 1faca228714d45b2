// Saving and loading a slot as the player feels them: slotSave (system data, header, record,
// thumbnail strip and the atomic page write) and slotLoad (read, check, reset and restore), in
// a folder in memory (/dev/shm when there is one), beside copying the 5 MB page with memcpy and
// writing it with a plain stdio write. The atomic write to the temporary folder on disk shows
// what the flush to the device adds.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "core/engine.h"
#include "graphics/graphics_startup.h"
#include "host/headless/headless_host.h"
#include "persist/persist.h"
#include "persist/save_page.h"
#include "persist/save_slots.h"
#include "persist/state_record.h"
#include "platform/atomic_file.h"
#include "platform/registry.h"
#include "vm/scenario_archive.h"

namespace pendrelo {
namespace {

std::string scratch(const char* base) {
  std::string pattern = std::string(base) + "/pendrelo-bench-XXXXXX";
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

std::string memoryFolder() {
  return scratch(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
}

// An engine whose home and game lie in a memory folder: settings, save folder, named buffers
// and a scenario whose block 5 has labels 0 and 3.
struct SaveRig {
  std::string home = memoryFolder();
  host::HeadlessHost host{host::InputScript{}, home};
  std::unique_ptr<Engine> engine;
  SaveRig() {
    RunOptions options;
    options.homeFolder = home;
    engine = std::make_unique<Engine>(host, options);
    Engine& e = *engine;
    settingsLoad(e);
    saveFolderPrepare(e);
    createNamedBuffers(e);
    const std::vector<uint8_t> block = {0, 0, 0, 0, 8, 0, 1, 0, 0, 0,   0,
                                        0, 0, 0, 0, 0, 3, 0, 0, 0, 0x11};
    std::map<int, std::vector<uint8_t>> blocks;
    for (int b = 0; b <= 5; ++b) blocks[b] = block;
    writeFileAtomically(home + "/sall.snl", buildScenarioArchive(blocks));
    e.st.platform.installFolder = home + "/";
    e.st.vm.currentScenario = 5;
    e.st.vm.currentLabel = 3;
    stateCapture(e, e.st.vm.savedState);
  }
  ~SaveRig() { std::filesystem::remove_all(home); }
};

void BM_SlotSave(benchmark::State& state) {
  SaveRig rig;
  Engine& e = *rig.engine;
  for (auto _ : state) slotSave(e, 0, 1);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPageBytes);
}
BENCHMARK(BM_SlotSave)->Unit(benchmark::kMillisecond);

void BM_SlotLoad(benchmark::State& state) {
  SaveRig rig;
  Engine& e = *rig.engine;
  slotSave(e, 0, 1);
  for (auto _ : state) slotLoad(e, 0, 1);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPageBytes);
}
BENCHMARK(BM_SlotLoad)->Unit(benchmark::kMillisecond);

void BM_ReferenceMemcpyPage(benchmark::State& state) {
  std::vector<uint8_t> from(kPageBytes, 0x5A), to(kPageBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kPageBytes);
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPageBytes);
}
BENCHMARK(BM_ReferenceMemcpyPage)->Unit(benchmark::kMillisecond);

void BM_ReferencePlainFileWrite(benchmark::State& state) {
  const std::string folder = memoryFolder();
  const std::string path = folder + "/page";
  std::vector<uint8_t> page(kPageBytes, 0x5A);
  for (auto _ : state) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f || std::fwrite(page.data(), 1, page.size(), f.get()) != page.size())
      state.SkipWithError("write failed");
  }
  std::filesystem::remove_all(folder);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPageBytes);
}
BENCHMARK(BM_ReferencePlainFileWrite)->Unit(benchmark::kMillisecond);

// The flush to a real device, which the targets above leave out.
void BM_AtomicPageWriteOnDisk(benchmark::State& state) {
  const std::string folder = scratch("/tmp");
  std::vector<uint8_t> page(kPageBytes, 0x5A);
  for (auto _ : state) writeFileAtomically(folder + "/page", page);
  std::filesystem::remove_all(folder);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPageBytes);
}
BENCHMARK(BM_AtomicPageWriteOnDisk)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pendrelo

BENCHMARK_MAIN();
