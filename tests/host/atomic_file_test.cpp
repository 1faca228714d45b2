/*
 * Tests writeFileAtomically and readFilePrefix against real files in a temporary folder. A write
 * must replace the file whole. When a simulated full disk stops it at any byte count, or the
 * process is killed partway through, the previous contents must survive with no .tmp file left
 * behind. Reads must stop at the limit or at the end of the file, report missing paths and
 * folders, and read a pipe that gives no size in advance.
 */
#include "host/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "support/kill_point.h"
#include "support/temp_folder.h"

namespace pendrelo::host {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> v(size);
  // Bytes step by 7 from the seed and wrap at 256, so a shifted or misplaced block shows. Example:
  // seed 1 gives 1, 8, 15, 22, and so on.
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

TEST(AtomicFile, ReplacesTheFileAndLeavesNoTemporary) {
  TempFolder dir;
  const std::string file = dir / "data.bin";
  writeBytes(file, pattern(10, 1));
  ASSERT_EQ(writeFileAtomically(file, pattern(300000, 2)), WriteResult::Ok);
  EXPECT_EQ(readBytes(file), pattern(300000, 2));
  EXPECT_FALSE(fileExists(file + ".tmp"));
}

TEST(AtomicFile, FailureAtAnyPointKeepsThePreviousFile) {
  TempFolder dir;
  const std::string file = dir / "data.bin";
  const auto previous = pattern(262440, 3);
  writeBytes(file, previous);
  // The fault offsets cover nothing written, one byte, a 64 KiB boundary, a middle point, one byte
  // short, and exactly the full 262440 bytes. Even the last must report CannotWrite and keep the
  // old file.
  for (int64_t after : {0, 1, 65536, 100000, 262439, 262440}) {
    const WriteFault fault = WriteFault::fullDiskAfter(after);
    EXPECT_EQ(writeFileAtomically(file, pattern(262440, 4), &fault), WriteResult::CannotWrite)
        << after;
    EXPECT_EQ(readBytes(file), previous) << after;
    EXPECT_FALSE(fileExists(file + ".tmp")) << after;
  }
}

TEST(AtomicFile, MissingFolderCannotCreate) {
  TempFolder dir;
  // The parent folder does not exist, so the temporary file cannot be made. This is reported as
  // CannotCreate, which is distinct from CannotWrite.
  EXPECT_EQ(writeFileAtomically(dir / "none/data.bin", pattern(4, 0)), WriteResult::CannotCreate);
}

TEST(AtomicFile, ProcessKilledMidWriteKeepsThePreviousFile) {
  TempFolder dir;
  const std::string file = dir / "data.bin";
  const auto previous = pattern(262440, 5);
  writeBytes(file, previous);
  // Half the new file is on its way when the process dies.
  EXPECT_TRUE(testing::killWhenReached([&](const testing::KillPoint& reached) {
    // The fault sits at 131072 bytes, exactly half of 262440.
    const WriteFault fault = WriteFault::fullDiskAfter(131072, reached);
    writeFileAtomically(file, pattern(262440, 6), &fault);
  }));
  EXPECT_EQ(readBytes(file), previous);
  // A later save over the stale temporary file succeeds.
  ASSERT_EQ(writeFileAtomically(file, pattern(1000, 7)), WriteResult::Ok);
  EXPECT_EQ(readBytes(file), pattern(1000, 7));
}

TEST(AtomicFile, ReadPrefixStopsAtTheLimitOrTheEnd) {
  TempFolder dir;
  const std::string file = dir / "data.bin";
  std::vector<uint8_t> out;
  EXPECT_EQ(readFilePrefix(file, 100, out), PrefixReadResult::Missing);
  writeBytes(file, pattern(50, 8));
  EXPECT_EQ(readFilePrefix(file, 100, out), PrefixReadResult::Ok);
  EXPECT_EQ(out, pattern(50, 8));
  // A limit below the file's size truncates the result to the first 20 bytes.
  EXPECT_EQ(readFilePrefix(file, 20, out), PrefixReadResult::Ok);
  EXPECT_EQ(out.size(), 20u);
  EXPECT_EQ(readFilePrefix(dir.path(), 20, out),
            PrefixReadResult::Failed);  // a folder reads EISDIR
}

TEST(AtomicFile, ReadPrefixTakesWholeFilesOfAnySizeUpToTheLimit) {
  TempFolder dir;
  const std::string file = dir / "data.bin";
  struct Row {
    size_t size, limit, expected;
  };
  // The rows are an empty file, 4095 and 4096 bytes around a 4096 boundary, and 70000 bytes with a
  // limit above, equal to and one below the size. Only the last row truncates.
  for (const Row& row :
       {Row{0, 100, 0}, Row{4095, 1 << 20, 4095}, Row{4096, 1 << 20, 4096},
        Row{70000, 1 << 20, 70000}, Row{70000, 70000, 70000}, Row{70000, 69999, 69999}}) {
    writeBytes(file, pattern(row.size, 3));
    std::vector<uint8_t> out;
    ASSERT_EQ(readFilePrefix(file, row.limit, out), PrefixReadResult::Ok) << row.size;
    const std::vector<uint8_t> whole = pattern(row.size, 3);
    EXPECT_EQ(out, std::vector<uint8_t>(whole.begin(), whole.begin() + row.expected))
        << row.size << " bytes, limit " << row.limit;
  }
}

TEST(AtomicFile, ReadPrefixTakesAStreamThatReportsNoSize) {
  TempFolder dir;
  const std::string fifo = dir / "stream";
  // A FIFO reports no size, so the reader must keep reading until end of stream.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<uint8_t> sent = pattern(20000, 4);
  std::thread writer([&] {
    // Opening a FIFO for writing blocks until a reader opens it, so this thread waits for
    // readFilePrefix.
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    size_t done = 0;
    while (done < sent.size()) {
      const ssize_t n = ::write(fd, sent.data() + done, sent.size() - done);
      // Stops on an error or a zero-byte write instead of looping forever.
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fd);
  });
  std::vector<uint8_t> out;
  EXPECT_EQ(readFilePrefix(fifo, 1 << 20, out), PrefixReadResult::Ok);
  // Joined only after the read returns, because the writer's open cannot finish until the reader
  // has opened the FIFO.
  writer.join();
  EXPECT_EQ(out, sent);
}

}  // namespace
}  // namespace pendrelo::host
