// An engine with its named buffers and an animation archive of the test's own making.
#pragma once
#include <gtest/gtest.h>

#include <map>

#include "anim/anim.h"
#include "anim/anim_file.h"
#include "graphics/buffers.h"
#include "graphics/graphics_startup.h"
#include "graphics/surface.h"
#include "resource/lzss_encode.h"
#include "support/archive_writer.h"
#include "support/engine_fixture.h"

namespace pendrelo::testing {

inline AnimFrame frame(int part, int hold, int x, int y, int blend = 0) {
  return AnimFrame{static_cast<uint8_t>(part), static_cast<uint8_t>(hold), static_cast<int16_t>(x),
                   static_cast<int16_t>(y), static_cast<int16_t>(blend)};
}

// A control frame: jump to `target` (0 = the last frame) `repeats` times, over `range`.
inline AnimFrame control(int target, int repeats, int range = 0) {
  return AnimFrame{0, static_cast<uint8_t>(target), static_cast<int16_t>(repeats),
                   static_cast<int16_t>(range), static_cast<int16_t>(kAnimControlFlag)};
}

// A part of one colour: blue, green and red bytes all `shade`.
inline AnimPartPixels solidPart(uint16_t w, uint16_t h, uint8_t shade) {
  return AnimPartPixels{w, h, std::vector<uint8_t>(size_t{w} * h * 3, shade)};
}

class AnimTest : public ::testing::Test {
 public:
  TempFolder dir;
  TestEngine t;
  Engine& e = t.e();
  std::map<int, Bytes> entries;  // entry -> decoded data of anim00.anm

  void SetUp() override {
    e.st.platform.installFolder = dir.path() + "/";
    e.st.platform.installType = 1;
    ASSERT_TRUE(createNamedBuffers(e));
  }

  void add(int entry, const std::vector<AnimFrame>& frames,
           const std::vector<AnimPartPixels>& parts, bool lzss = false) {
    Bytes data = encodeAnimFile(frames, parts);
    if (lzss) {
      Bytes packed = lzssEncode(data.data(), data.size());
      entries[entry] = packedEntry(1, static_cast<uint32_t>(data.size()), packed);
    } else {
      entries[entry] = storedEntry(data);
    }
    std::vector<Bytes> all(static_cast<size_t>(entries.rbegin()->first + 1));
    for (auto& [k, v] : entries) all[static_cast<size_t>(k)] = v;
    writeBytes(dir / "anim00.anm", archiveBytes(all));
  }

  AnimChannel& channel(int ch) { return e.st.anim.channels[static_cast<size_t>(ch)]; }

  // Moves the frame timer on to `tick` and steps once; the frame the channel shows after it.
  int stepAt(uint32_t tick, int ch = 0) {
    e.st.shell.ticks = tick;
    animStep(e);
    return channel(ch).current;
  }

  uint8_t screenShade(int x, int y) {
    return *pixelOf(bufferSurface(e.st.graphics, kMainBuf), x, y);
  }
};

}  // namespace pendrelo::testing
