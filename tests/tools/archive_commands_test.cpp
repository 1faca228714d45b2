// list, extract and pack, run as the built pendrelo-tool on archives from an independent writer.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/archive_writer.h"
#include "support/ogg_encode.h"
#include "support/paths.h"
#include "support/startup_pictures.h"
#include "support/temp_folder.h"
#include "tool_run.h"

namespace pendrelo {
namespace {

using testing::archiveBytes;
using testing::Bytes;
using testing::bytesOf;
using testing::packedEntry;
using testing::readBytes;
using testing::storedEntry;
using testing::TempFolder;

using testing::runTool;
using testing::ToolRun;

// A path counts as existing only if it opens for reading; the failure cases use this to show that
// no output file was left.
bool exists(const std::string& path) {
  return std::ifstream(path).good();
}

// x, then 7 more x by an overlapping reference, then 4 spaces from the ring's fill.
const Bytes kLzssPayload = {0x06, 'x', 0xEE, 0xF4, 0x00, 0x01};
// Data length 12 matches what the payload decodes to; slot 5 reuses the same payload with 13, so
// the input ends early.
const Bytes kLzss = packedEntry(1, 12, kLzssPayload);

Bytes sampleArchive() {
  // Byte k of the 3 MiB stored entry is k % 251, which EntryOfThreeMegabytes samples.
  Bytes big(3 * 1024 * 1024);
  for (size_t k = 0; k < big.size(); ++k) big[k] = static_cast<uint8_t>(k % 251);
  // Slots: 0 stored, 1 LZSS, 2 empty, 3 picture, 4 flags 0x02 that extract refuses, 5 LZSS
  // claiming one byte too many, 6 the 3 MiB entry, 7 claiming 9 bytes from a 5-byte payload.
  return archiveBytes({storedEntry(bytesOf("stored")),
                       kLzss,
                       {},
                       packedEntry(0x08, 0, bytesOf("\x89PNG\r\n")),
                       packedEntry(0x02, 3, bytesOf("abc")),
                       packedEntry(1, 13, kLzssPayload),
                       storedEntry(big),
                       packedEntry(0, 9, bytesOf("short"))});
}

TEST(ToolList, PrintsEverySlotOfTheSizeTable) {
  TempFolder dir;
  testing::writeBytes(dir.file("a.dat"), sampleArchive());
  ToolRun run = runTool(dir, {"list", dir.file("a.dat")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Each line is slot, tab, entry size. Each packed entry lists six bytes more than its payload,
  // so "stored" gives 12, "abc" gives 9 and the big entry 3145728 + 6 = 3145734. The empty slot
  // lists 0.
  EXPECT_EQ(run.out, "0\t12\n1\t12\n2\t0\n3\t12\n4\t9\n5\t12\n6\t3145734\n7\t11\n");

  testing::writeBytes(dir.file("empty.dat"), archiveBytes({}));
  EXPECT_EQ(runTool(dir, {"list", dir.file("empty.dat")}).out, "");

  // An empty file and an eight-byte file are both refused with exit code 1 and a message
  // mentioning the size table.
  for (Bytes broken : {Bytes{}, Bytes{5, 0, 0, 0, 1, 0, 0, 0}}) {
    testing::writeBytes(dir.file("broken.dat"), broken);
    ToolRun bad = runTool(dir, {"list", dir.file("broken.dat")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("size table"), std::string::npos) << bad.err;
  }
}

// exitCode is 0 for a written file, 1 for an entry that cannot be extracted and 2 for a usage
// error.
struct ExtractCase {
  const char* name;
  std::string index;
  bool raw;
  int exitCode;
  std::string expected;  // the file written, or a word of the message
};

TEST(ToolExtract, DecodesLikeTheDataLoaderOrLeavesNoOutput) {
  TempFolder dir;
  testing::writeBytes(dir.file("a.dat"), sampleArchive());
  // The raw case expects the whole entry as stored, header included, rather than the 12 decoded
  // bytes.
  const ExtractCase cases[] = {
      {"stored", "0", false, 0, "stored"},
      {"lzss, overlapping and into the ring fill", "1", false, 0, "xxxxxxxx    "},
      {"picture payload as stored", "3", false, 0, "\x89PNG\r\n"},
      {"raw bytes", "1", true, 0, std::string(kLzss.begin(), kLzss.end())},
      {"empty slot", "2", false, 1, "missing"},
      {"beyond the count", "8", false, 1, "missing"},
      {"refused flags", "4", false, 1, "refuses"},
      {"lzss input ends early", "5", false, 1, "ends"},
      {"data length beyond the payload", "7", false, 1, "exceeds"},
      {"index not a number", "x1", false, 2, "usage"},
  };
  for (const ExtractCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = dir.file("out.bin");
    std::vector<std::string> args = {"extract", dir.file("a.dat"), c.index, out};
    if (c.raw) args.push_back("--raw");
    ToolRun run = runTool(dir, args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (c.exitCode == 0) {
      Bytes written = readBytes(out);
      EXPECT_EQ(std::string(written.begin(), written.end()), c.expected);
      // Every case writes to the same out.bin, so a success removes it; otherwise a later failing
      // case would find the earlier file and its no-output check would fail.
      std::remove(out.c_str());
    } else {
      EXPECT_FALSE(exists(out));
      EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    }
  }
}

TEST(ToolExtract, EntryOfThreeMegabytes) {
  TempFolder dir;
  testing::writeBytes(dir.file("a.dat"), sampleArchive());
  ASSERT_EQ(runTool(dir, {"extract", dir.file("a.dat"), "6", dir.file("big")}).exitCode, 0);
  Bytes big = readBytes(dir.file("big"));
  ASSERT_EQ(big.size(), 3u * 1024 * 1024);
  // Sampling every 4099th byte checks the pattern across all 3 MiB without comparing each byte.
  for (size_t k = 0; k < big.size(); k += 4099) ASSERT_EQ(big[k], k % 251) << k;
}

TEST(ToolExtract, CountOfZeroHasNoEntries) {
  TempFolder dir;
  testing::writeBytes(dir.file("a.dat"), archiveBytes({}));
  // With a count of zero, even index 0 is out of range, so the tool exits 1 and writes no file.
  ToolRun run = runTool(dir, {"extract", dir.file("a.dat"), "0", dir.file("out")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(exists(dir.file("out")));
}

TEST(ToolPack, RoundTripsEveryKindOfEntry) {
  TempFolder dir;
  std::string text;
  for (int k = 0; k < 5000; ++k) text += "line " + std::to_string(k % 37) + " of the scene\n";
  testing::writeBytes(dir.file("text"), bytesOf(text));
  testing::writeBytes(dir.file("data"), {0, 1, 2, 3, 255});
  testing::writeBytes(dir.file("pic.png"), bytesOf("\x89PNG\r\n\x1a\n fake"));
  testing::writeBytes(dir.file("voice.ogg"), bytesOf("OggS fake stream"));
  testing::writeBytes(dir.file("nothing"), {});
  std::string archive = dir.file("out.dat");
  // Each option applies to the file after it. The text file has no option and is compressed, data
  // is stored and "-" leaves slot 2 empty. Then come a picture, a sound at rate 44100 and an empty
  // file as LZSS.
  ToolRun pack = runTool(dir, {"pack", archive, dir.file("text"), "--stored", dir.file("data"), "-",
                               "--picture", dir.file("pic.png"), "--sound=44100",
                               dir.file("voice.ogg"), "--lzss", dir.file("nothing")});
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  Bytes packed = readBytes(archive);
  // 5000 lines built from 37 repeating variants shrink below a quarter of their size, which shows
  // the option-less file was compressed.
  EXPECT_LT(packed.size(), text.size() / 4);

  ToolRun list = runTool(dir, {"list", archive});
  ASSERT_EQ(list.exitCode, 0);
  EXPECT_NE(list.out.find("2\t0\n3\t"), std::string::npos) << list.out;
  // The sound entry lists as 20, the 16-byte Ogg file plus a 4-byte prefix. The empty LZSS file
  // lists as 6, header only.
  EXPECT_NE(list.out.find("\n4\t20\n5\t6\n"), std::string::npos) << list.out;

  struct Back {
    std::string index, source;
    bool raw;
  } backs[] = {
      {"0", "text", false}, {"1", "data", false}, {"3", "pic.png", false}, {"5", "nothing", false}};
  for (const Back& b : backs) {
    SCOPED_TRACE(b.source);
    ASSERT_EQ(runTool(dir, {"extract", archive, b.index, dir.file("back")}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("back")), readBytes(dir.file(b.source)));
  }
  ASSERT_EQ(runTool(dir, {"extract", archive, "4", dir.file("back"), "--raw"}).exitCode, 0);
  // The prefix is 44100 as a little-endian 32-bit value: 0xAC44 gives 44 AC 00 00.
  Bytes sound = {0x44, 0xAC, 0x00, 0x00};
  Bytes ogg = readBytes(dir.file("voice.ogg"));
  sound.insert(sound.end(), ogg.begin(), ogg.end());
  EXPECT_EQ(readBytes(dir.file("back")), sound);
}

TEST(ToolPack, RefusesWhatItCannotRead) {
  TempFolder dir;
  // A missing input exits 1 without creating the archive; an unknown option exits 2.
  ToolRun run = runTool(dir, {"pack", dir.file("out.dat"), dir.file("absent")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(exists(dir.file("out.dat")));
  EXPECT_EQ(runTool(dir, {"pack", dir.file("out.dat"), "--bogus", "-"}).exitCode, 2);
}

}  // namespace
}  // namespace pendrelo

namespace pendrelo {
namespace {

TEST(ToolPlay, DecodesSoundEntriesAsTheEngineDoesOrLeavesNoOutput) {
  testing::TempFolder dir;
  using testing::encodeOgg;
  using testing::soundEntry;
  using testing::tone;
  // Four entries: a mono stream at 44100 with loop point 1234, a stereo stream at 22050, bytes
  // that are no stream, and an empty slot.
  testing::writeBytes(
      dir.file("v.dat"),
      archiveBytes({soundEntry(1234, encodeOgg(tone(500, 440, 8000, 1), 1, 44100)),
                    soundEntry(0, encodeOgg(tone(500, 440, 8000, 2, 22050), 2, 22050)),
                    soundEntry(0, bytesOf("not a stream")),
                    {}}));
  ToolRun mono = runTool(dir, {"play", dir.file("v.dat"), "0", dir.file("mono.wav")});
  ASSERT_EQ(mono.exitCode, 0) << mono.err;
  EXPECT_EQ(mono.out, "22050 frames, loop point 1234\n");
  std::vector<int16_t> s = testing::readWavSamples(dir.file("mono.wav"));
  ASSERT_EQ(s.size(), 22050u * 2);  // widened to stereo, the same length
  // Each stereo pair repeats the mono sample in both channels.
  for (size_t i = 0; i < s.size(); i += 2) ASSERT_EQ(s[i], s[i + 1]) << i;
  // The left channel's RMS should be near 8000/√2 ≈ 5657, the RMS of a sine peaking at 8000,
  // within 300.
  EXPECT_NEAR(testing::rmsLeft(s, 20, 480), 8000 / 1.41421356, 300);

  struct Row {
    const char* index;
    const char* why;
  };
  // Entry 1, at 22050, is refused with a message naming 44100. Every failing case exits non-zero
  // and leaves no WAV file.
  for (Row r : {Row{"1", "44100"}, Row{"2", "not an Ogg Vorbis stream"}, Row{"3", "missing"},
                Row{"x", "usage"}}) {
    ToolRun bad = runTool(dir, {"play", dir.file("v.dat"), r.index, dir.file("bad.wav")});
    EXPECT_NE(bad.exitCode, 0) << r.index;
    EXPECT_NE(bad.err.find(r.why), std::string::npos) << bad.err;
    EXPECT_FALSE(exists(dir.file("bad.wav"))) << r.index;
  }
}

TEST(ToolAnim, PacksFrameListsAndPrintsThemBack) {
  testing::TempFolder dir;
  testing::writeBytes(dir.file("dim.png"), testing::solidPng(30, 20, 0xFF101010));
  testing::writeBytes(dir.file("lit.png"), testing::solidPng(30, 20, 0xFFF0E0A0));
  // The file gives two parts, a frame per part and a control line. Pack stores three frames, and
  // part 1 sits at x 30 in the buffer because part 0 is 30 wide.
  testing::writeText(dir.file("lamp.txt"),
                     "# the lamp\npart dim.png\npart lit.png\nframe 0 3 372 118\n"
                     "frame 1 2 372 118 end\ncontrol 1 -1 4\n");
  testing::writeText(dir.file("bad.txt"), "part dim.png\nframe 9 1 0 0\n");
  ToolRun pack = runTool(dir, {"pack", dir.file("anim00.anm"), "--anim", dir.file("lamp.txt")});
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  ToolRun info = runTool(dir, {"anim-info", dir.file("anim00.anm"), "0"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(info.out,
            "frames 3 (stored 3)\tparts 2\n"
            "frame 0\tpart 0\thold 3\tat 372,118\tblend 0x0000\n"
            "frame 1\tpart 1\thold 2\tat 372,118\tblend 0x0100 end\n"
            "frame 2\tcontrol\tto 1\trepeats -1\trange 4\n"
            "part 0\t30x20\tanmbuf 0,0\n"
            "part 1\t30x20\tanmbuf 30,0\n");
  ToolRun bad = runTool(dir, {"pack", dir.file("bad.anm"), "--anim", dir.file("bad.txt")});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("line 2: bad frame"), std::string::npos) << bad.err;
  EXPECT_FALSE(exists(dir.file("bad.anm")));
  EXPECT_EQ(runTool(dir, {"anim-info", dir.file("anim00.anm"), "1"}).exitCode, 1);
}

}  // namespace
}  // namespace pendrelo
