// Save pages from arbitrary bytes through the newest-save scan, the listing, the record checks
// and, for a record that passes them, the restore. The input is slot 0's header followed by its
// record, laid over a page whose slot 0 holds a fresh engine's save (a page is 5 MB, far above a
// fuzzer's input size); a second file holds the input as a whole page, as short and broken as it
// comes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "fuzz_support.h"
#include "graphics/buffers.h"
#include "graphics/graphics_startup.h"
#include "persist/save_page.h"
#include "persist/save_slots.h"
#include "persist/state_record.h"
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

// The named buffers a fresh engine makes (20 MB, a third of it the animation buffer), kept from
// one input for the next: the sanitizer's allocator maps every large block anew, and faulting
// in those pages cost more than the rest of an input. Each input still finds them black and at
// their first sizes, as a new engine would.
class KeptBuffers {
 public:
  // Puts the kept buffers back, black, and makes the named buffers; false when they cannot be made.
  bool begin(pendrelo::Engine& e) {
    using namespace pendrelo;
    GraphicsState& g = e.st.graphics;
    for (int i = 0; i < kBufferSlotCount; ++i) {
      BufferSlot& slot = kept_[static_cast<size_t>(i)];
      if (!slot.block) continue;
      std::fill_n(slot.block.get(), bytesOf(slot.surface), uint8_t{0});
      g.buffers[static_cast<size_t>(i)] = std::move(slot);
      slot = BufferSlot{};
    }
    if (!createNamedBuffers(e)) return false;
    if (layout_.empty()) {
      for (const BufferSlot& slot : g.buffers) layout_.push_back(slot.surface);
    }
    return true;
  }
  // Takes back the buffers that still have their first sizes; the engine's renewal frees the rest.
  void end(pendrelo::Engine& e) {
    using namespace pendrelo;
    GraphicsState& g = e.st.graphics;
    for (size_t i = 0; i < layout_.size(); ++i) {
      BufferSlot& slot = g.buffers[i];
      const Surface& first = layout_[i];
      if (!slot.block || slot.block.get() != slot.surface.pixels ||
          slot.surface.width != first.width || slot.surface.height != first.height ||
          slot.surface.bytesPerPixel != first.bytesPerPixel)
        continue;
      kept_[i] = std::move(slot);
      slot = BufferSlot{};
    }
  }

 private:
  std::array<pendrelo::BufferSlot, pendrelo::kBufferSlotCount> kept_;
  std::vector<pendrelo::Surface> layout_;
};

constexpr size_t kSlot0PageBytes = pendrelo::slotRecordOffset(0) + pendrelo::kStateRecordBytes;

// Writes [offset, offset + length) of the page: the first n bytes from data, the rest as the
// background page has them.
void writeRegion(const std::string& path, size_t offset, size_t length, const uint8_t* data,
                 size_t n, const std::vector<uint8_t>& page) {
  static std::vector<uint8_t> region;
  region.assign(data, data + n);
  region.insert(region.end(), page.begin() + offset + n, page.begin() + offset + length);
  pendrelo::fuzz::writeScratchAt(path, offset, region.data(), region.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pendrelo;
  // A restore changes the engine throughout: each input gets it new, with its buffers.
  fuzz::RenewedEngine input;
  Engine& e = input.engine();
  static KeptBuffers buffers;
  if (!buffers.begin(e)) std::abort();
  struct GiveBack {
    Engine& e;
    ~GiveBack() { buffers.end(e); }
  } giveBack{e};
  const std::string folder = fuzz::scratchFolder();
  e.st.platform.installFolder = folder;
  e.st.platform.saveFolder = folder;
  static std::vector<uint8_t> page;  // what slot 0's bytes are laid over
  static const bool ready = [&] {
    writeScenario(folder);
    // Behind the input, a record a fresh engine saves: the fields past a fuzzer's reach (the
    // log, the stage) then hold values a restore accepts, so inputs reach the restore.
    std::vector<uint8_t> record;
    stateCapture(e, record);
    page = emptyPageImage();
    page.resize(kSlot0PageBytes);
    std::copy(record.begin(), record.end(), page.begin() + slotRecordOffset(0));
    fuzz::writeScratchFile(savePagePath(folder, 0), page.data(), page.size());
    return true;
  }();
  (void)ready;
  // Page 0 stays on disk between inputs: only slot 0's header and record are rewritten, the
  // input's bytes first and the background's after them. It ends after slot 0's record: the
  // engine reads a page whole, twice an input, and the 4.5 MB behind it would hold nothing the
  // input chose.
  const size_t header = std::min<size_t>(size, kSlotHeaderBytes);
  const size_t record = std::min<size_t>(size - header, kStateRecordBytes);
  writeRegion(savePagePath(folder, 0), 0, kSlotHeaderBytes, data, header, page);
  writeRegion(savePagePath(folder, 0), slotRecordOffset(0), kStateRecordBytes, data + header,
              record, page);
  fuzz::writeScratchFile(savePagePath(folder, 1), data, size);
  slotScan(e);
  for (int p = 0; p < 2; ++p) {
    slotListPage(e, 1, p);
    e.st.vm.currentScenario = 5;
    // The restore's crossfades stop before their first frame, as under a skip: every field of
    // the record is still applied and both pictures of each change are still composed, only
    // the frames between them (a sanitized full-screen blend each) are left out.
    e.st.shell.skipRequest = true;
    slotLoad(e, p, 1);
  }
  return 0;
}
