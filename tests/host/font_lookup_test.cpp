// Finding faces: a family is taken only when it is really installed, a missing one falls back to
// a Japanese face and, for game text, says so once on stderr.
#include "host/font_lookup.h"

#include <gtest/gtest.h>

#include <string>

namespace pendrelo::host {
namespace {

bool ipaFontsInstalled() {
  return !findFontFamily({"IPAGothic"}).substitute && !findFontFamily({"IPAMincho"}).substitute;
}

TEST(FontLookup, GameFaceNamesMapToTheIpaFamilies) {
  if (!ipaFontsInstalled()) GTEST_SKIP() << "IPA fonts not installed";
  struct Case {
    const char* face;
    const char* family;
  } cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"},
      {"ＭＳ 明朝", "IPAMincho"},
      {"ＭＳ Ｐ明朝", "IPAMincho"},
      {"Arial", "IPAGothic"},  // any other name is the Gothic face
      {"", "IPAGothic"},
  };
  for (const Case& c : cases) {
    const FontFile file = fontFileForFace(c.face);
    EXPECT_EQ(file.family, c.family) << c.face;
    EXPECT_FALSE(file.substitute) << c.face;
    EXPECT_FALSE(file.path.empty()) << c.face;
  }
  EXPECT_EQ(fontFileForFace("/fonts/own.ttf").path, "/fonts/own.ttf");
}

// fontconfig answers every query with some face; an answer of another family is a substitute,
// never the family asked for.
TEST(FontLookup, AMissingFamilyIsASubstituteThatSpeaksJapanese) {
  if (!ipaFontsInstalled()) GTEST_SKIP() << "IPA fonts not installed";
  const FontFile file = findFontFamily({"No Such Family Pendrelo"});
  EXPECT_TRUE(file.substitute);
  EXPECT_FALSE(file.path.empty());
  EXPECT_NE(file.family, "No Such Family Pendrelo");
  // The first installed family of a list wins.
  EXPECT_EQ(findFontFamily({"No Such Family Pendrelo", "IPAMincho"}).family, "IPAMincho");
}

TEST(FontLookup, AMissingGameFamilyIsSaidOnceOnStderr) {
  ::testing::internal::CaptureStderr();
  const FontFile first = findGameFamily("Missing Game Family Pendrelo");
  const FontFile second = findGameFamily("Missing Game Family Pendrelo");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(first.substitute);
  EXPECT_TRUE(second.substitute);
  EXPECT_NE(said.find("Missing Game Family Pendrelo is not installed"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line, once: " << said;
}

}  // namespace
}  // namespace pendrelo::host
