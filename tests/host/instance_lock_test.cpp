/*
 * Tests an exclusive lock held on a file path. A second holder of the same path is refused with
 * EWOULDBLOCK until the first releases it or is destroyed, while different paths never block each
 * other. acquire with a timeout keeps trying and then gives up, and a moved lock stays held. A
 * symbolic link at the lock path is refused, and a missing folder fails with ENOENT kept in
 * lastError. Each test gets a fresh temporary folder from the fixture.
 */
#include "host/instance_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace pendrelo::host {
namespace {

namespace fs = std::filesystem;

// temp_ is declared before dir_, so it is built first and dir_ can take its path; swapping the two
// fields would read a folder not yet made.
class InstanceLockTest : public ::testing::Test {
 protected:
  testing::TempFolder temp_;
  fs::path dir_ = temp_.path();
  std::string path(const char* name) const { return (dir_ / name).string(); }
};

TEST_F(InstanceLockTest, SecondHolderOfTheSameFileWaitsUntilTheFirstLetsGo) {
  InstanceLock first, second;
  ASSERT_TRUE(first.tryAcquire(path("a.lock")));
  EXPECT_FALSE(second.tryAcquire(path("a.lock")));
  // The refusal is reported as the would-block error, which tells a lock held elsewhere apart from
  // a file that could not be opened.
  EXPECT_EQ(second.lastError(), EWOULDBLOCK);
  first.release();
  EXPECT_TRUE(second.tryAcquire(path("a.lock")));
}

TEST_F(InstanceLockTest, DifferentFilesDoNotBlockEachOther) {
  InstanceLock a, b;
  EXPECT_TRUE(a.tryAcquire(path("a.lock")));
  EXPECT_TRUE(b.tryAcquire(path("b.lock")));
}

// The 60 ms timeout must really be waited out (lower bound), but not much longer (upper bound of
// one second, which leaves room for a slow machine).
TEST_F(InstanceLockTest, AcquireGivesUpAfterTheTimeout) {
  InstanceLock holder, waiter;
  ASSERT_TRUE(holder.tryAcquire(path("a.lock")));
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(waiter.acquire(path("a.lock"), 60));
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(60));
  EXPECT_LT(waited, std::chrono::milliseconds(1000));
}

TEST_F(InstanceLockTest, AcquireSucceedsWhenTheHolderEndsWithinTheTimeout) {
  InstanceLock waiter;
  {
    InstanceLock holder;
    ASSERT_TRUE(holder.tryAcquire(path("a.lock")));
  }  // destruction releases
  // The holder's destructor has already let go, so even a timeout of 0 succeeds on the first try.
  EXPECT_TRUE(waiter.acquire(path("a.lock"), 0));
}

TEST_F(InstanceLockTest, MovingKeepsTheLockHeld) {
  InstanceLock original;
  ASSERT_TRUE(original.tryAcquire(path("a.lock")));
  InstanceLock moved = std::move(original);
  EXPECT_TRUE(moved.held());
  InstanceLock other;
  EXPECT_FALSE(other.tryAcquire(path("a.lock")));
}

// The link points at a file that does not exist; taking the lock must neither succeed nor create
// that target through the link.
TEST_F(InstanceLockTest, RefusesALinkPlantedAtTheLockPath) {
  fs::create_symlink(path("target"), path("link.lock"));
  InstanceLock lock;
  EXPECT_FALSE(lock.tryAcquire(path("link.lock")));
  EXPECT_FALSE(fs::exists(path("target")));
}

TEST_F(InstanceLockTest, MissingFolderFailsWithItsErrno) {
  InstanceLock lock;
  EXPECT_FALSE(lock.acquire(path("no/such/folder.lock"), 0));
  EXPECT_EQ(lock.lastError(), ENOENT);
}

}  // namespace
}  // namespace pendrelo::host
