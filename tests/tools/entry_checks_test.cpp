// verify's animation check reads an entry as the engine's loader does and names what is wrong.
#include "tools/entry_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/anim_file.h"

namespace pendrelo::tool {
namespace {

AnimPartPixels part(uint16_t width, uint16_t height) {
  return AnimPartPixels{width, height, std::vector<uint8_t>(size_t{width} * height * 3, 7)};
}

AnimFrame frame(uint8_t partIndex, int16_t blend = 0) {
  AnimFrame f;
  f.part = partIndex;
  f.holdTicks = 1;
  f.blend = blend;
  return f;
}

TEST(EntryChecks, AnimationsAreReadAsTheEngineReadsThem) {
  const std::vector<uint8_t> good =
      encodeAnimFile({frame(0), frame(1)}, {part(10, 10), part(4, 4)});
  std::vector<uint8_t> cut = good;
  cut.resize(cut.size() - 1);
  std::vector<uint8_t> nineParts = good;
  nineParts[5] = 9;
  struct Case {
    std::vector<uint8_t> data;
    const char* found;  // in the reason; empty for a good entry
  } cases[] = {
      {good, ""},
      // A control frame's part byte is its jump target, never a part.
      {encodeAnimFile({frame(0), frame(5, static_cast<int16_t>(kAnimControlFlag))}, {part(2, 2)}),
       ""},
      {{1, 2, 3}, "shorter than its header"},
      {nineParts, "outside 1-8"},
      {cut, "part 1 pixels run past the data"},
      {encodeAnimFile({frame(0)}, {part(801, 1)}), "wider than the screen"},
      {encodeAnimFile({frame(2)}, {part(2, 2)}), "frame 0 shows part 2 of 1"},
      // Parts wider than half the buffer each start a band: six of 1000 rows need 6000.
      {encodeAnimFile({frame(0)}, std::vector<AnimPartPixels>(6, part(500, 1000))),
       "more rows than the animation buffer's 4800"},
  };
  for (const Case& c : cases) {
    const EntryCheck check = checkAnimation(c.data);
    const std::string found = c.found;
    EXPECT_EQ(check.ok, found.empty()) << found << " / " << check.why;
    if (!found.empty()) {
      EXPECT_NE(check.why.find(found), std::string::npos) << check.why;
    }
  }
}

}  // namespace
}  // namespace pendrelo::tool
