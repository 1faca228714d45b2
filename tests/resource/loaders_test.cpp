/*
 * Tests reading one entry of an archive file by its index. Each test builds archive bytes with the
 * support helpers, writes them to a temporary folder and hands a fresh TestEngine to
 * loadDataEntryStatus, loadDataEntry or loadPictureEntry. Besides the status and the decoded
 * bytes, the tests check st.shell.reports. A missing file or entry reports nothing, refused or
 * unreadable data reports code 13, and a failed allocation reports code 1. Faults are injected
 * through st.resource.faults, and the engine's readBuffer is shared by the loads, so its capacity
 * is checked too.
 */
#include "resource/loaders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/engine.h"
#include "resource/file_layer.h"
#include "resource/packed_entry.h"
#include "support/archive_writer.h"
#include "support/engine_fixture.h"

namespace pendrelo {
namespace {

using testing::archiveBytes;
using testing::Bytes;
using testing::bytesOf;
using testing::packedEntry;
using testing::storedEntry;
using testing::TempFolder;
using testing::TestEngine;

// One load: the archive bytes, the index asked for, and the status, data and report code expected.
struct LoadCase {
  const char* name;
  Bytes archive;
  int index;
  LoadStatus status;
  std::string data;   // expected on Ok
  int fatalCode = 0;  // 0: nothing reported
};

// "x" literal, then a reference back to it for 7 more; then "yz" literals.
const Bytes kLzssPayload = {0x02, 'x', 0xEE, 0xF4, 'y', 'z'};

// An empty initializer in archiveBytes makes an empty slot, so index 1 of {stored, {}, stored} is
// Missing while index 2 past such a slot still loads.
std::vector<LoadCase> loadCases() {
  Bytes stored = storedEntry(bytesOf("hello"));
  return {
      {"stored", archiveBytes({stored}), 0, LoadStatus::Ok, "hello"},
      {"lzss", archiveBytes({packedEntry(1, 10, kLzssPayload)}), 0, LoadStatus::Ok, "xxxxxxxxyz"},
      {"after an empty slot", archiveBytes({stored, {}, storedEntry(bytesOf("two"))}), 2,
       LoadStatus::Ok, "two"},
      {"empty slot", archiveBytes({stored, {}, stored}), 1, LoadStatus::Missing, ""},
      {"index beyond the count", archiveBytes({stored}), 1, LoadStatus::Missing, ""},
      {"negative index", archiveBytes({stored}), -1, LoadStatus::Missing, ""},
      {"count of 0", archiveBytes({}), 0, LoadStatus::Missing, ""},
      {"zero data length", archiveBytes({storedEntry({})}), 0, LoadStatus::Ok, ""},
      {"bit 1 refused", archiveBytes({packedEntry(0x02, 5, bytesOf("hello"))}), 0,
       LoadStatus::Failed, "", 13},
      {"bit 2 refused", archiveBytes({packedEntry(0x05, 5, bytesOf("hello"))}), 0,
       LoadStatus::Failed, "", 13},
      {"picture refused", archiveBytes({packedEntry(0x08, 5, bytesOf("hello"))}), 0,
       LoadStatus::Failed, "", 13},
      {"entry smaller than its header", archiveBytes({{0, 0, 1}}), 0, LoadStatus::Failed, "", 13},
      {"stored data length beyond the payload", archiveBytes({packedEntry(0, 6, bytesOf("hello"))}),
       0, LoadStatus::Failed, "", 13},
      {"lzss input ends early", archiveBytes({packedEntry(1, 11, kLzssPayload)}), 0,
       LoadStatus::Failed, "", 13},
      {"lzss data length beyond what the payload can give",
       archiveBytes({packedEntry(1, 0x7FFFFFFF, kLzssPayload)}), 0, LoadStatus::Failed, "", 13},
  };
}

TEST(LoadDataEntry, DecodesOrRefusesEachKindOfEntry) {
  for (const LoadCase& c : loadCases()) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    testing::writeBytes(dir.file("a.dat"), c.archive);
    TestEngine t;
    std::vector<uint8_t> out;
    // Starts at 12345 so an Ok case proves the length was written, as in the zero-data-length case
    // where it must become 0.
    uint32_t length = 12345;
    EXPECT_EQ(loadDataEntryStatus(t.e(), dir.file("a.dat"), c.index, out, length), c.status);
    if (c.status == LoadStatus::Ok) {
      ASSERT_EQ(length, c.data.size());
      EXPECT_EQ(std::string(out.begin(), out.begin() + length), c.data);
    }
    const auto& reports = t.e().st.shell.reports;
    // Ok and Missing cases must leave no report, and each Failed case exactly one.
    ASSERT_EQ(reports.size(), c.fatalCode ? 1u : 0u);
    if (c.fatalCode) {
      EXPECT_EQ(reports[0].code, c.fatalCode);
    }
  }
}

TEST(LoadDataEntry, RefusesAHostileLengthBeforeAllocating) {
  TempFolder dir;
  // The declared length 0xFFFFFFF0 dwarfs what the 6-byte payload could give, so the load must
  // fail with code 13 and leave out empty instead of sizing it to that length.
  testing::writeBytes(dir.file("a.dat"), archiveBytes({packedEntry(1, 0xFFFFFFF0u, kLzssPayload)}));
  TestEngine t;
  std::vector<uint8_t> out;
  uint32_t length = 0;
  EXPECT_FALSE(loadDataEntry(t.e(), dir.file("a.dat"), 0, out, length));
  EXPECT_TRUE(out.empty());
  ASSERT_EQ(t.e().st.shell.reports.size(), 1u);
  EXPECT_EQ(t.e().st.shell.reports[0].code, 13);
}

TEST(LoadDataEntry, EntryReachingPastTheFileIsMissing) {
  Bytes archive = archiveBytes({storedEntry(bytesOf("one")), storedEntry(bytesOf("two"))});
  archive.pop_back();  // the last entry is cut short
  TempFolder dir;
  testing::writeBytes(dir.file("a.dat"), archive);
  TestEngine t;
  std::vector<uint8_t> out;
  uint32_t length = 0;
  // Entry 1 now reaches one byte past the end of the file: that is Missing with no report, and
  // entry 0 before it still loads.
  EXPECT_EQ(loadDataEntryStatus(t.e(), dir.file("a.dat"), 1, out, length), LoadStatus::Missing);
  EXPECT_EQ(loadDataEntryStatus(t.e(), dir.file("a.dat"), 0, out, length), LoadStatus::Ok);
  EXPECT_TRUE(t.e().st.shell.reports.empty());
}

TEST(LoadDataEntry, EntryLargerThanTheFirstReadBufferGrowsIt) {
  Bytes big(3 * 1024 * 1024);
  // Each byte depends on its offset and on its 4096-byte block, so a misplaced or repeated chunk
  // breaks the comparison.
  for (size_t k = 0; k < big.size(); ++k) big[k] = static_cast<uint8_t>(k * 7 + k / 4096);
  TempFolder dir;
  testing::writeBytes(dir.file("a.dat"), archiveBytes({storedEntry({1}), storedEntry(big)}));
  TestEngine t;
  std::vector<uint8_t> out;
  uint32_t length = 0;
  ASSERT_TRUE(loadDataEntry(t.e(), dir.file("a.dat"), 1, out, length));
  EXPECT_EQ(length, big.size());
  EXPECT_TRUE(std::equal(big.begin(), big.end(), out.begin()));
  // The read buffer grows to hold the whole packed entry, its data plus the header.
  EXPECT_GE(t.e().st.resource.readBuffer.capacity, big.size() + kPackedHeaderSize);
}

// Resident memory of this process in bytes: the second field of /proc/self/statm (resident pages)
// times the page size, so this works only on Linux.
size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The read buffer is made at its full size at start-up, but memory is only spent on the pages
// entries reach: a small entry leaves most of it untouched.
TEST(LoadDataEntry, TheReadBufferCostsOnlyWhatItsEntriesReach) {
  TempFolder dir;
  testing::writeBytes(dir.file("a.dat"), archiveBytes({storedEntry(Bytes(100000, 7))}));
  TestEngine t;
  // Measured before prepareSharedBuffers, so both the buffer's creation and the 100000-byte load
  // count toward the growth.
  const size_t before = residentBytes();
  ASSERT_TRUE(prepareSharedBuffers(t.e()));
  std::vector<uint8_t> out;
  uint32_t length = 0;
  ASSERT_TRUE(loadDataEntry(t.e(), dir.file("a.dat"), 0, out, length));
  const size_t grown = residentBytes() - before;
  EXPECT_GE(t.e().st.resource.readBuffer.capacity, kReadBufferInitialSize);
  // Half the initial size is the bound, which a buffer with all its pages touched would exceed.
  EXPECT_LT(grown, kReadBufferInitialSize / 2) << grown << " bytes became resident";
}

// A missing archive is OpenFailed and reports nothing, unlike an archive that exists but can't be
// read.
TEST(LoadDataEntry, MissingArchiveFailsSilently) {
  TempFolder dir;
  TestEngine t;
  std::vector<uint8_t> out;
  uint32_t length = 0;
  EXPECT_EQ(loadDataEntryStatus(t.e(), dir.file("none.dat"), 0, out, length),
            LoadStatus::OpenFailed);
  EXPECT_TRUE(t.e().st.shell.reports.empty());
}

TEST(LoadDataEntry, UnreadableSizeTableIsFatalErrorThirteen) {
  // None of these archives has a size table that can be read for index 1, and each must fail with
  // one report of code 13.
  for (Bytes archive : {Bytes{}, Bytes{3, 0}, Bytes{3, 0, 0, 0, 9, 0, 0, 0}}) {
    TempFolder dir;
    testing::writeBytes(dir.file("a.dat"), archive);
    TestEngine t;
    std::vector<uint8_t> out;
    uint32_t length = 0;
    EXPECT_EQ(loadDataEntryStatus(t.e(), dir.file("a.dat"), 1, out, length), LoadStatus::Failed);
    ASSERT_EQ(t.e().st.shell.reports.size(), 1u);
    EXPECT_EQ(t.e().st.shell.reports[0].code, 13);
    EXPECT_NE(t.e().st.shell.reports[0].text.find("ファイルリードエラー"), std::string::npos);
  }
}

TEST(LoadDataEntry, AllocationFailureIsFatalErrorOneWithTheSize) {
  TempFolder dir;
  testing::writeBytes(dir.file("a.dat"), archiveBytes({storedEntry(bytesOf("hello"))}));
  TestEngine t;
  // Reserved before the limit is set, so the allocation that fails is the one for the 5-byte
  // entry, which is the size the report text names.
  t.e().st.resource.readBuffer.reserve(kReadBufferInitialSize);
  t.e().st.resource.faults.allocationLimit = 4;
  std::vector<uint8_t> out;
  uint32_t length = 0;
  EXPECT_FALSE(loadDataEntry(t.e(), dir.file("a.dat"), 0, out, length));
  ASSERT_EQ(t.e().st.shell.reports.size(), 1u);
  EXPECT_EQ(t.e().st.shell.reports[0].code, 1);
  EXPECT_NE(t.e().st.shell.reports[0].text.find("メモリ確保[5 Byte]エラー"), std::string::npos)
      << t.e().st.shell.reports[0].text;
}

TEST(LoadDataEntry, ReadFailingPartWayIsFatalErrorThirteen) {
  TempFolder dir;
  testing::writeBytes(dir.file("a.dat"), archiveBytes({storedEntry(bytesOf("hello world"))}));
  for (int64_t failAfter : {0, 5}) {
    SCOPED_TRACE(failAfter);
    TestEngine t;
    int reads = 0;
    // The size table reads pass; the entry's read fails after `failAfter` bytes.
    t.e().st.resource.faults.file = [&](FileOp op, const std::string&) -> int64_t {
      // Only the third read call is faulted, returning failAfter bytes: 0 or 5 of the 11 the entry
      // needs. Every other call gets -1, which lets it pass.
      return op == FileOp::Read && ++reads == 3 ? failAfter : -1;
    };
    std::vector<uint8_t> out;
    uint32_t length = 0;
    EXPECT_EQ(loadDataEntryStatus(t.e(), dir.file("a.dat"), 0, out, length), LoadStatus::Failed);
    ASSERT_EQ(t.e().st.shell.reports.size(), 1u);
    EXPECT_EQ(t.e().st.shell.reports[0].code, 13);
  }
}

TEST(LoadPictureEntry, HandsThePngPayloadToTheDecoder) {
  TempFolder dir;
  testing::writeBytes(dir.file("p.dat"),
                      archiveBytes({packedEntry(0x10, 0, bytesOf("\x89PNG..")),
                                    packedEntry(0x0B, 0, bytesOf("png")), storedEntry({1, 2})}));
  TestEngine t;
  std::vector<std::string> seen;
  auto decode = [&](Engine&, const uint8_t* png, size_t size) {
    seen.emplace_back(png, png + size);
    // Accepts only payloads longer than 3 bytes, so entry 1's "png" is refused by the decoder
    // itself, and that refusal adds no report.
    return size > 3;
  };
  EXPECT_TRUE(loadPictureEntry(t.e(), dir.file("p.dat"), 0, decode));
  EXPECT_FALSE(loadPictureEntry(t.e(), dir.file("p.dat"), 1, decode));  // decoder said no
  EXPECT_EQ(seen, (std::vector<std::string>{"\x89PNG..", "png"}));
  EXPECT_TRUE(t.e().st.shell.reports.empty());
  // A stored entry is not a picture, so loadPictureEntry refuses it with a report of code 13.
  EXPECT_FALSE(loadPictureEntry(t.e(), dir.file("p.dat"), 2, decode));  // not a picture
  ASSERT_EQ(t.e().st.shell.reports.size(), 1u);
  EXPECT_EQ(t.e().st.shell.reports[0].code, 13);
}

TEST(CheckDataEntry, NamedLimitStopsAnyLzssLengthAboveIt) {
  // The payload is large enough that only kMaxUnpackedLength decides: one past it is TooLarge, and
  // exactly it passes.
  Bytes entry = packedEntry(1, kMaxUnpackedLength + 1, Bytes(9'000'000, 0xFF));
  PackedHeader header;
  EXPECT_EQ(checkDataEntry(entry.data(), entry.size(), header), EntryFault::TooLarge);
  entry = packedEntry(1, kMaxUnpackedLength, Bytes(9'000'000, 0xFF));
  EXPECT_EQ(checkDataEntry(entry.data(), entry.size(), header), EntryFault::None);
}

}  // namespace
}  // namespace pendrelo
