// Macro expansion and full-width numbers.
#include "text/macros.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "support/engine_fixture.h"

namespace pendrelo {
namespace {

using testing::TestEngine;

std::string sj(const char* utf8) {
  return sjis::fromUtf8(utf8);
}

TEST(FullWidthNumber, WritesFullWidthDigitsWithoutLeadingZeros) {
  struct Row {
    uint16_t value;
    const char* text;
  } rows[] = {{0, "０"}, {7, "７"}, {305, "３０５"}, {65535, "６５５３５"}};
  for (const Row& row : rows) EXPECT_EQ(fullWidthNumber(row.value), sj(row.text)) << row.value;
}

TEST(ExpandTextMacros, ExpandsNamesVariablesAndEscapes) {
  TestEngine t;
  Engine& e = t.e();
  e.st.persist.config.name = sj("太郎");
  e.st.text.playerFamilyName = sj("山田");
  e.st.vm.scenarioWords[0] = 305;
  e.st.vm.scenarioWords[25] = 0;
  e.st.persist.saves.dateText[3] = sj(" 1/02 03:04★");
  e.st.persist.saves.labelText[9] = sj("灯台の小部屋");
  struct Row {
    std::string in, out;
  } rows[] = {
      {"plain", "plain"},
      {"%f%p", sj("山田太郎")},
      {"A%AB", "A" + sj("３０５") + "B"},
      {"%Z", sj("０")},
      {"%a%", "%a%"},
      {"%%A", "%" + sj("３０５")},
      {"\\\\", "\\"},
      {"a\\nb", "a\nb"},
      {"\\x", "\\x"},
      {sj("ソ") + "n", sj("ソ") + "n"},              // the trail byte 0x5C is no backslash
      {"%t3|%l9", sj(" 1/02 03:04★|灯台の小部屋")},  // the save list's texts by slot
      {"%t%lx%l", "%t%lx%l"},                        // no slot digit: no list text
  };
  for (const Row& row : rows) EXPECT_EQ(expandTextMacros(e, row.in), row.out) << row.in;
}

TEST(ExpandTextMacros, CutsAtTheBuffer) {
  TestEngine t;
  std::string many;
  for (int i = 0; i < 300; ++i) many += sj("あ");
  std::string out = expandTextMacros(t.e(), many + "%");
  EXPECT_EQ(out.size(), 510u);  // 511 bytes of room, never half a character
}

}  // namespace
}  // namespace pendrelo
