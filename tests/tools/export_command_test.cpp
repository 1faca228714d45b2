// pendrelo-tool export and pack of an exported folder: natural forms, byte-for-byte round trips
// and a manifest that cannot lead pack outside its folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/le.h"
#include "support/archive_writer.h"
#include "support/ogg_encode.h"
#include "support/temp_folder.h"
#include "tool_run.h"
#include "tools/ogg_loop_comment.h"

namespace pendrelo {
namespace {

using testing::archiveBytes;
using testing::Bytes;
using testing::bytesOf;
using testing::packedEntry;
using testing::readBytes;
using testing::runTool;
using testing::storedEntry;
using testing::TempFolder;

// Exports `archive` into dir/out and packs it back into dir/again; the packed bytes.
Bytes roundTrip(const TempFolder& dir, const std::string& archive) {
  auto exported = runTool(dir, {"export", archive, dir / "out"});
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  auto packed = runTool(dir, {"pack", dir / "again", dir / "out"});
  EXPECT_EQ(packed.exitCode, 0) << packed.err;
  return readBytes(dir / "again");
}

bool anyFileEndingIn(const std::string& folder, const std::string& extension) {
  for (const auto& f : std::filesystem::directory_iterator(folder)) {
    if (f.path().extension() == extension) return true;
  }
  return false;
}

TEST(ToolExport, TheDemoArchivesComeBackByteForByteFromTheirNaturalForms) {
  for (const char* name : {"sall.snl", "gall0.dat", "pall0.dat", "ball.dat", "vall00.dat"}) {
    SCOPED_TRACE(name);
    TempFolder dir;
    const std::string archive = testing::demoGameDir() + "/" + name;
    EXPECT_EQ(roundTrip(dir, archive), readBytes(archive));
    // Rebuilt from the natural files alone: no entry needed its original kept beside it.
    EXPECT_FALSE(anyFileEndingIn(dir / "out", ".orig"));
  }
}

TEST(ToolExport, NaturalFormsOpenElsewhere) {
  TempFolder dir;
  ASSERT_EQ(runTool(dir, {"export", testing::demoGameDir() + "/ball.dat", dir / "music"}).exitCode,
            0);
  ASSERT_EQ(runTool(dir, {"export", testing::demoGameDir() + "/sall.snl", dir / "blocks"}).exitCode,
            0);
  ASSERT_EQ(runTool(dir, {"export", testing::demoGameDir() + "/gall0.dat", dir / "pics"}).exitCode,
            0);
  // Music 0 loops from the end of its first bar: the loop point is the Ogg comment LOOPSTART.
  Bytes ogg = readBytes(dir / "music/0000.ogg"), stream;
  std::optional<uint32_t> loop;
  std::string why;
  ASSERT_TRUE(tool::takeLoopComment(ogg, false, loop, stream, why)) << why;
  Bytes entry;
  ASSERT_EQ(
      runTool(dir, {"extract", testing::demoGameDir() + "/ball.dat", "0", dir / "raw", "--raw"})
          .exitCode,
      0);
  entry = readBytes(dir / "raw");
  ASSERT_TRUE(loop.has_value());
  EXPECT_EQ(*loop, loadLe32(entry.data()));
  EXPECT_GT(*loop, 0u);
  // Block 48 as scenario source, a picture as a PNG file.
  Bytes source = readBytes(dir / "blocks/0048.scn");
  EXPECT_NE(std::string(source.begin(), source.end()).find("block 48\n"), std::string::npos);
  Bytes png = readBytes(dir / "pics/0003.png");
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

// Entries whose natural forms lose bytes: LZSS from another encoder, a stored entry longer than
// its length, a picture entry claiming no length, an encoding no loader takes, an empty slot,
// a movie prefix, a sound entry that is no real stream, and bytes after the last entry.
Bytes awkwardArchive() {
  Bytes lzss = packedEntry(1, 12, {0x06, 'x', 0xEE, 0xF4, 0x00, 0x01});
  Bytes tooLong = packedEntry(0, 3, bytesOf("abcdef"));
  Bytes png = packedEntry(0x18, 0, bytesOf("\x89PNG\r\n\x1a\nnot really"));
  Bytes movie = bytesOf("PREFIX");
  for (uint8_t b : {0x00, 0x00, 0x01, 0xBA, 0x21, 0x00}) movie.push_back(b);
  Bytes fakeSound = bytesOf("\x05\x00\x00\x00OggS but nothing more");
  Bytes archive = archiveBytes({lzss,
                                tooLong,
                                png,
                                packedEntry(0x02, 3, bytesOf("abc")),
                                {},
                                movie,
                                fakeSound,
                                storedEntry(bytesOf("plain"))});
  for (char c : std::string("tail")) archive.push_back(static_cast<uint8_t>(c));
  return archive;
}

TEST(ToolExport, EntriesThatLoseBytesStillComeBackExactly) {
  TempFolder dir;
  testing::writeBytes(dir / "odd.dat", awkwardArchive());
  EXPECT_EQ(roundTrip(dir, dir / "odd.dat"), awkwardArchive());
  EXPECT_EQ(readBytes(dir / "out/0001.bin"), bytesOf("abc"));  // the stored data, cut at its length
  EXPECT_EQ(readBytes(dir / "out/0005.mpg").size(), 6u);
  EXPECT_EQ(readBytes(dir / "out/trailer.bin"), bytesOf("tail"));

  // An edited natural file wins over the kept original.
  testing::writeBytes(dir / "out/0001.bin", bytesOf("edited"));
  ASSERT_EQ(runTool(dir, {"pack", dir / "again", dir / "out"}).exitCode, 0);
  auto list = runTool(dir, {"extract", dir / "again", "1", dir / "one"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(readBytes(dir / "one"), bytesOf("edited"));
}

TEST(ToolExport, ARealSoundKeepsItsLoopPointThroughAnEditor) {
  TempFolder dir;
  Bytes ogg = testing::encodeOgg(testing::tone(300, 440, 8000), 2, 44100);
  testing::writeBytes(dir / "ball.dat", archiveBytes({testing::soundEntry(4410, ogg)}));
  ASSERT_EQ(runTool(dir, {"export", dir / "ball.dat", dir / "out"}).exitCode, 0);
  // A sound editor saved the loop point anew: pack takes the comment's value.
  Bytes edited, stream;
  std::optional<uint32_t> loop;
  std::string why;
  ASSERT_TRUE(tool::takeLoopComment(readBytes(dir / "out/0000.ogg"), true, loop, stream, why));
  EXPECT_EQ(stream, ogg);
  ASSERT_TRUE(tool::addLoopComment(ogg, 22050, edited, why)) << why;
  testing::writeBytes(dir / "out/0000.ogg", edited);
  ASSERT_EQ(runTool(dir, {"pack", dir / "again", dir / "out"}).exitCode, 0);
  EXPECT_EQ(readBytes(dir / "again"), archiveBytes({testing::soundEntry(22050, ogg)}));
}

TEST(ToolExport, AManifestCannotLeadPackOutsideItsFolder) {
  struct Case {
    const char* field;
    const char* name;
  };
  const Case cases[] = {{"file", "../secret"},
                        {"file", "/etc/passwd"},
                        {"file", ".."},
                        {"original", "../x.orig"},
                        {"trailer", "sub/tail.bin"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.name);
    TempFolder dir;
    testing::writeBytes(dir / "secret", bytesOf("not for the archive"));
    std::filesystem::create_directory(dir / "out");
    std::string entry = std::string("{\"index\":0,\"kind\":\"raw\",\"file\":\"") +
                        (std::string(c.field) == "file" ? c.name : "0000.bin") + "\"" +
                        (std::string(c.field) == "original"
                             ? std::string(",\"original\":\"") + c.name + "\",\"naturalCrc\":1"
                             : "") +
                        "}";
    std::string manifest =
        "{\"format\":\"pendrelo-export\",\"version\":1,\"archive\":\"a.dat\"," +
        (std::string(c.field) == "trailer" ? std::string("\"trailer\":\"") + c.name + "\"," : "") +
        "\"entries\":[" + entry + "]}";
    testing::writeBytes(dir / "out/manifest.json", bytesOf(manifest));
    testing::writeBytes(dir / "out/0000.bin", bytesOf("x"));
    auto run = runTool(dir, {"pack", dir / "again", dir / "out"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("outside the folder"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "again"));
  }
}

TEST(ToolExport, ACutArchiveIsNamed) {
  TempFolder dir;
  Bytes archive = archiveBytes({storedEntry(bytesOf("one")), storedEntry(bytesOf("two"))});
  archive.resize(archive.size() - 2);
  testing::writeBytes(dir / "cut.dat", archive);
  auto run = runTool(dir, {"export", dir / "cut.dat", dir / "out"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("entry 1 cannot be read"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("is cut"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace pendrelo
