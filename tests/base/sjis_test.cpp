#include "base/sjis.h"

#include <gtest/gtest.h>

#include "base/format.h"

namespace pendrelo {
namespace {

TEST(Sjis, RoundTripsJapaneseThroughUtf8) {
  std::string cp932 = sjis::fromUtf8("ゲームを終了します。");
  EXPECT_EQ(cp932.size(), 20u);
  EXPECT_EQ(sjis::toUtf8(cp932), "ゲームを終了します。");
}

TEST(Sjis, FindMatchesOnlyOnCharacterBoundaries) {
  // 0x83 0x73 is "ピ"; its trail byte 's' must not match a search for "s".
  std::string text = "\x83s/s";
  EXPECT_EQ(sjis::find(text, "s"), 3u);
  EXPECT_EQ(sjis::find("abc", "x"), std::string_view::npos);
}

TEST(Sjis, CutNeverSplitsACharacter) {
  std::string text = sjis::fromUtf8("あいう");
  EXPECT_EQ(sjis::cut(text, 3).size(), 2u);
  EXPECT_EQ(sjis::cut(text, 4).size(), 4u);
  EXPECT_EQ(formatCut(4, "%s", text.c_str()).size(), 2u);  // one byte kept for the terminator
}

TEST(Sjis, CodePointOfFullWidthCharacter) {
  EXPECT_EQ(sjis::codePoint(0x82A0), U'あ');
  EXPECT_EQ(sjis::codePoint('A'), U'A');
}

}  // namespace
}  // namespace pendrelo
