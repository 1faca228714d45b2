// Messages as the player sees them, compared pixel for pixel with reviewed golden pictures.
// Glyphs come from real fonts, so the goldens are only compared on a machine with the same font
// files and FreeType version (recorded beside them); elsewhere the comparison is skipped.
// PENDRELO_UPDATE_GOLDENS=1 rewrites the goldens and the record after review.
#include <png.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/glyph_rasterizer.h"
#include "support/archive_writer.h"
#include "support/scenario_files.h"
#include "support/startup_pictures.h"
#include "vm/assembler.h"

namespace pendrelo {
namespace {

using namespace testing;

const std::string kGoldenDir = std::string(PENDRELO_SOURCE_DIR) + "/tests/e2e/golden";
const std::string kRecord = kGoldenDir + "/text_fonts.txt";

bool updating() {
  const char* v = std::getenv("PENDRELO_UPDATE_GOLDENS");
  return v != nullptr && std::string(v) == "1";
}

Bytes gradient(int w, int h) {
  Bytes px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px.insert(px.end(), {static_cast<uint8_t>(60 + y / 6), static_cast<uint8_t>(90 + x / 10),
                           static_cast<uint8_t>(40 + (x + y) / 12), 255});
  return pngOf(w, h, px, false);
}

// A translucent dark frame with an opaque light border.
Bytes frame(int w, int h) {
  Bytes px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool border = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
      px.insert(px.end(), border ? std::initializer_list<uint8_t>{220, 200, 200, 255}
                                 : std::initializer_list<uint8_t>{70, 30, 20, 190});
    }
  return pngOf(w, h, px, true);
}

GamePictures scenePictures() {
  GamePictures p;
  p.event[100] = gradient(800, 600);
  for (int design = 0; design < 5; ++design) {
    p.layer[design] = frame(800, 180);
    p.layer[10 + design] = frame(800, 240);
    p.layer[20 + design] = frame(800, 600);
  }
  return p;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

bool readPng(const std::string& path, Picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

std::string recordedFingerprint() {
  std::ifstream in(kRecord);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs block 5 of `source` for one pass and compares the last presented picture.
void checkGolden(const std::string& name, const std::string& source, bool antiAlias = false) {
  std::string fingerprint = host::rasterizerFingerprint();
  if (!updating() && fingerprint != recordedFingerprint())
    GTEST_SKIP() << "golden pictures were made with other fonts or another FreeType:\nmade with\n"
                 << recordedFingerprint() << "this machine has\n"
                 << fingerprint;
  AssembledBlock block;
  std::string error;
  ASSERT_TRUE(assembleBlock(source, block, error)) << error;
  // The process id keeps runs of the same test from other build trees apart.
  std::string tag = "text-" + name + "-" + std::to_string(::getpid());
  std::string home = freshFolder(tag + "-home");
  std::string game = freshFolder(tag + "-game");
  writeStartupPictures(game, scenePictures());
  writeBootBlock(game, block.bytes);
  std::filesystem::create_directories(home + "/config");
  writeBytes(
      home + "/config/user.reg",
      bytesOf(std::string("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\QUOR\\Pendrelo]\r\n") +
              "\"chranti\"=dword:0000000" + (antiAlias ? "1" : "0") + "\r\n" +
              "\"messwa\"=dword:00000000\r\n\"mcolkidoku\"=dword:00000000\r\n"));
  std::string shot = home + "/shot.png";
  RunResult r = runEngine(
      {"--headless", "--home", home, "--game", game, "--passes", "1", "--screenshot", shot});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string golden = kGoldenDir + "/text_" + name + ".png";
  if (updating()) {
    std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
    std::ofstream(kRecord) << fingerprint;
    return;
  }
  Picture got, want;
  ASSERT_TRUE(readPng(shot, got)) << r.output;
  ASSERT_TRUE(readPng(golden, want)) << golden;
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  size_t differing = 0;
  for (size_t i = 0; i < got.rgb.size(); ++i) differing += got.rgb[i] != want.rgb[i];
  EXPECT_EQ(differing, 0u) << "screenshot " << shot << " differs from " << golden;
  if (differing == 0) {
    std::filesystem::remove_all(home);
    std::filesystem::remove_all(game);
  }
}

TEST(TextGolden, NameLineInTheBottomWindow) {
  checkGolden("name_line", R"(block 5
background 100
append_text "【ミナ】"
append_line "こんにちは。今日はいい天気ですね、散歩に行きましょう。"
append_line "Half-width text: 12 pixels a letter."
show_nowait
end
)");
}

TEST(TextGolden, NameLineAntiAliased) {
  checkGolden("name_line_aa", R"(block 5
background 100
append_text "【ミナ】"
append_line "こんにちは。今日はいい天気ですね、散歩に行きましょう。"
append_line "Half-width text: 12 pixels a letter."
show_instant
end
)",
              true);
}

TEST(TextGolden, LineBreaksWithHangingPunctuation) {
  // 27 characters fill a line; "。" and "」" still hang after them. After "！" hangs at 54
  // units, "？" at 56 may not and starts the next line.
  checkGolden("hanging", R"(block 5
background 100
switch_window 2
append_line "あいうえおかきくけこさしすせそたちつてとなにぬねのはひ。」次の行。"
append_line "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒ！？"
show_nowait
end
)");
}

TEST(TextGolden, RubyAndColourCodes) {
  checkGolden("ruby_colour", R"(block 5
background 100
append_line "[かんじ]｢漢字｣に[ふりがな]｢振仮名｣を付けます。"
append_line "@3色の付いた@ 文字と@6もう一色@ です。"
append_line "#6中央に置いた行"
show_nowait
end
)",
              true);
}

TEST(TextGolden, SizeCodesInTheLargeWindow) {
  // A line after a large one starts only 8 pixels below the previous origin, so each large
  // line here comes last.
  checkGolden("sizes", R"(block 5
background 100
switch_window 2
append_line "普通の文字です。"
append_line "#4一・五倍の文字"
show_instant
end
)");
  checkGolden("centre_down", R"(block 5
background 100
switch_window 2
append_line "#1中央に寄せて一行下げた行"
show_instant
end
)");
  checkGolden("size_double", R"(block 5
background 100
switch_window 2
append_line "普通の文字です。"
append_line "#5二倍の文字"
show_instant
end
)",
              true);
}

TEST(TextGolden, PageCentredSizeCodes) {
  checkGolden("size_centre", R"(block 5
background 100
append_line "#2大きく中央に"
show_nowait
end
)");
  checkGolden("size_centre_double", R"(block 5
background 100
append_line "#3二倍で中央に"
show_nowait
end
)");
}

TEST(TextGolden, FullScreenWindowClass) {
  checkGolden("full_page", R"(block 5
background 100
switch_window 15
append_line "全画面のページに一行目を書きます。"
append_line "二行目、#3の記号はここでは効きません。"
show_instant
end
)");
}

}  // namespace
}  // namespace pendrelo
