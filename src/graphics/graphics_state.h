// State owned by the graphics subsystem: the named buffers, the surface pool, the picture cache,
// the span indexes, the picture decoder's row table and the composition state.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/byte_block.h"
#include "graphics/effect_state.h"
#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

// Named buffer slots. Index 56 is not a slot: where a buffer index reaches the window, 56 means
// the window itself.
constexpr int kBufferSlotCount = 56;
constexpr int kWindowTarget = 56;
enum BufferIndex : int {
  kMainBuf = 0,
  kBackBuf = 1,
  kAnmBuf = 2,
  kCgBuf = 8,
  kCgBuf3 = 10,
  kVirtualBuf = 23,
  kScrollWindowBuf = 25,
  kInputBuf = 29,
  kSvListBuf = 30,
  kSvBuf = 32,
};

struct BufferSlot {
  Block block;  // null while the slot is empty
  Surface surface;
};

constexpr int kPoolEntryCount = 256;
constexpr size_t kPoolBudgetBytes = 20971520;  // 20 MiB soft budget of pool blocks
struct PoolEntry {
  int32_t inUse = 0;
  Surface surface;  // pixels == block.get(); dimensions zero while free
  Block block;
  size_t blockSize = 0;
};
struct SurfacePool {
  std::array<PoolEntry, kPoolEntryCount> entries;
  bool exhausted = false;  // set when every entry held a block and none fitted; reported later
};

constexpr int kPictureCacheSize = 64;
struct CacheEntry {
  int32_t kind = 0;
  int32_t number = 0;
  Surface surface;  // a pool surface owned by the cache; empty entries are all at the end
};
struct PictureCache {
  std::array<CacheEntry, kPictureCacheSize> entries;
};

constexpr int kSpanIndexSlots = 32;
struct SpanIndexSlot {
  const uint8_t* block = nullptr;  // the picture whose alpha this describes; null = free
  std::vector<uint8_t> codes;      // stays with the slot and is reused
};
struct SpanIndexTable {
  std::array<SpanIndexSlot, kSpanIndexSlots> slots;
};

// Interface layers drawn over mainbuf by composition. connectSubsystems installs their owners'
// drawing (message windows, overlay picture, system buttons, screen buttons, message box); a
// missing hook is a layer that does not exist yet. Each draws its pictures mode 1 clipped to
// `clip`.
using OverlayDrawFn = std::function<void(Engine& e, Surface& target, const Rect& clip)>;
struct OverlayHooks {
  OverlayDrawFn messageWindows;  // frames, text layers and the wait cursor
  OverlayDrawFn overlayPicture;
  OverlayDrawFn systemButtons;
  OverlayDrawFn screenButtons;
  OverlayDrawFn messageBox;
  // Colours of the scenario beyond the fixed table (the text colour table), 0x00BBGGRR.
  std::function<uint32_t(Engine& e, int n)> textColour;
  // The wait cursor's rectangle on the screen; false when the current window has none.
  std::function<bool(Engine& e, Rect& out)> waitCursorRect;
};

struct GraphicsState {
  std::array<BufferSlot, kBufferSlotCount> buffers;
  SurfacePool dibmaneger;
  PictureCache pictureCache;
  SpanIndexTable spanIndexes;
  // The picture decoder's compressed data and inflated rows, kept between decodes.
  ByteBlock pngCompressed, pngRows;

  bool screenBlank = false;
  int displayState = 0;  // 2: a scrolling display runs and slot 25 is shown over virtualbuf
  bool waitCursorOn = false;
  OverlayHooks overlays;

  // Scene changes: the picture commands draw into backbuf while either flag is set.
  bool preparing = false;
  bool scenePending = false;
  int transitionActive = 0;
  int lastFadeColour = -1;  // the colour of the last out-change; -1 after a commit
  bool lastChangeHalf = false;
  bool shakeStepRunning = false;  // the frame timer's shake never nests in a running step

  ScrollState scroll;
  ScreenEffectState effects;
  // The active screen filter drawn again over a picture (the stage installs it); the noise
  // frames keep the filtered look.
  std::function<void(Engine& e, const Surface& target)> reapplyScreenFilter;
};

}  // namespace pendrelo
