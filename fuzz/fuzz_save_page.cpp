// Save pages from arbitrary bytes through the newest-save scan, the listing, the record checks
// and, for a record that passes them, the restore. The input is slot 0's header followed by its
// record, laid into an otherwise empty page (a page is 5 MB, far above a fuzzer's input size);
// a second file holds the input as a whole page, as short and broken as it comes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>

#include "fuzz_support.h"
#include "graphics/graphics_startup.h"
#include "persist/save_page.h"
#include "persist/save_slots.h"
#include "vm/scenario_archive.h"

namespace {

// A scenario of blocks 0 … 5 whose every block has labels 0 and 3 and ends at once.
void writeScenario(const std::string& folder) {
  const std::vector<uint8_t> block = {0, 0, 0, 0, 8, 0, 1, 0, 0, 0,   0,
                                      0, 0, 0, 0, 0, 3, 0, 0, 0, 0x11};
  std::map<int, std::vector<uint8_t>> blocks;
  for (int b = 0; b <= 5; ++b) blocks[b] = block;
  const std::vector<uint8_t> archive = pendrelo::buildScenarioArchive(blocks);
  pendrelo::fuzz::writeScratchFile(folder + "/sall.snl", archive.data(), archive.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pendrelo;
  Engine& e = fuzz::freshEngine();
  static const bool ready = [&] {
    writeScenario(fuzz::scratchFolder());
    return createNamedBuffers(e);
  }();
  if (!ready) return 0;
  e.st.platform.saveFolder = fuzz::scratchFolder();
  e.st.persist.saves = SaveSlotState{};
  std::vector<uint8_t> page = emptyPageImage();
  const size_t header = std::min<size_t>(size, kSlotHeaderBytes);
  std::copy(data, data + header, page.begin());
  const size_t record = std::min<size_t>(size - header, kStateRecordBytes);
  std::copy(data + header, data + header + record, page.begin() + slotRecordOffset(0));
  const std::string folder = fuzz::scratchFolder();
  fuzz::writeScratchFile(savePagePath(folder, 0), page.data(), page.size());
  fuzz::writeScratchFile(savePagePath(folder, 1), data, size);
  slotScan(e);
  for (int p = 0; p < 2; ++p) {
    slotListPage(e, 1, p);
    e.st.vm.currentScenario = 5;
    slotLoad(e, p, 1);
  }
  return 0;
}
