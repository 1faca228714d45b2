/*
 * Tests where the engine puts its temporary folder and its single-instance lock, and how it makes
 * folders. With a home folder both live under its tmp subfolder. Without one they go to an
 * absolute XDG_RUNTIME_DIR, or else to per-user names under /tmp. Each folder must have mode 0700,
 * and a folder reached through a symbolic link or open to others is passed over. makeFolders, the
 * current working folder and the rules for the user config folder are checked too.
 */
#include "host/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace pendrelo::host {
namespace {

namespace fs = std::filesystem;

// XDG_RUNTIME_DIR for one test.
class RuntimeDirScope : public testing::ScopedEnv {
 public:
  explicit RuntimeDirScope(const std::optional<std::string>& value)
      : ScopedEnv("XDG_RUNTIME_DIR", value) {}
};

class FoldersTest : public ::testing::Test {
 protected:
  testing::TempFolder temp_;
  // Members are initialised in declaration order, so temp_ exists before its path is taken.
  fs::path dir_ = temp_.path();
};

unsigned modeOf(const std::string& path) {
  struct stat st {};
  // lstat reports a link as itself instead of following it. The mask keeps only the permission
  // bits.
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

TEST_F(FoldersTest, HomeGivesItsTmpFolderCreatedPrivately) {
  // The second home ends in '/', to check that a trailing slash is not doubled in the result.
  for (std::string home : {(dir_ / "h1").string(), (dir_ / "h2").string() + "/"}) {
    std::string folder = engineTempFolder(home);
    std::string expected = fs::path(home).lexically_normal().string();
    // lexically_normal keeps a trailing slash, so it is stripped before building the expected
    // paths.
    if (expected.back() == '/') expected.pop_back();
    EXPECT_EQ(folder, expected + "/tmp/");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(modeOf(expected + "/tmp"), 0700u);
    EXPECT_EQ(instanceLockPath(home), expected + "/tmp/pendrelo.lock");
  }
}

TEST_F(FoldersTest, WithoutHomeTheRuntimeFolderHoldsBoth) {
  RuntimeDirScope scope(dir_.string());
  // Without a home, the temporary folder is the runtime folder's pendrelo subfolder. The lock sits
  // beside that subfolder rather than inside it.
  EXPECT_EQ(engineTempFolder(""), dir_.string() + "/pendrelo/");
  EXPECT_EQ(modeOf(dir_.string() + "/pendrelo"), 0700u);
  EXPECT_EQ(instanceLockPath(""), dir_.string() + "/pendrelo.lock");
}

TEST_F(FoldersTest, RelativeOrMissingRuntimeFolderFallsBackToTmp) {
  // The uid in the names keeps users apart in the shared /tmp.
  std::string uidLock = "/tmp/pendrelo-" + std::to_string(getuid()) + ".lock";
  for (std::optional<std::string> value :
       {std::optional<std::string>("relative/dir"), std::optional<std::string>()}) {
    RuntimeDirScope scope(value);
    EXPECT_EQ(instanceLockPath(""), uidLock);
    std::string folder = engineTempFolder("");
    // rfind with position 0 is a prefix test, since the chosen folder may carry more after the
    // uid.
    EXPECT_EQ(folder.rfind("/tmp/pendrelo-" + std::to_string(getuid()), 0), 0u) << folder;
  }
}

TEST_F(FoldersTest, NeverUsesAFolderOthersCanEnterOrALink) {
  RuntimeDirScope scope(dir_.string());
  fs::create_directory(dir_ / "elsewhere");
  // The expected name is now a link to another folder, so engineTempFolder must choose some other
  // non-empty, owner-only path.
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "pendrelo");
  std::string linked = engineTempFolder("");
  EXPECT_NE(linked, dir_.string() + "/pendrelo/");
  EXPECT_FALSE(linked.empty());
  // Drops the trailing slash so that lstat examines the folder entry itself.
  EXPECT_EQ(modeOf(linked.substr(0, linked.size() - 1)), 0700u);

  fs::remove(dir_ / "pendrelo");
  fs::create_directory(dir_ / "pendrelo");
  // create_directory is subject to the umask, so chmod is what makes the folder open to everyone.
  // Such a folder must also be refused.
  chmod((dir_ / "pendrelo").c_str(), 0777);
  EXPECT_NE(engineTempFolder(""), dir_.string() + "/pendrelo/");
}

TEST_F(FoldersTest, MakeFoldersCreatesParentsAndRefusesFiles) {
  std::string deep = (dir_ / "a/b/c").string();
  EXPECT_TRUE(makeFolders(deep, 0755));
  EXPECT_TRUE(fs::is_directory(deep));
  // Calling again on a folder that already exists still succeeds.
  EXPECT_TRUE(makeFolders(deep, 0755));
  fs::path file = dir_ / "file";
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
  }
  // Nothing can be created beneath a regular file.
  EXPECT_FALSE(makeFolders((file / "sub").string(), 0755));
}

TEST(ProcessCurrentFolder, MatchesTheWorkingFolderWithoutTrailingSlash) {
  std::string folder = processCurrentFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(fs::path(folder), fs::current_path());
  // Only the root folder may end with a slash.
  if (folder != "/") {
    EXPECT_NE(folder.back(), '/');
  }
}

// Only absolute values count: a relative one is to be ignored, as if it were not set.
TEST(UserConfigFolder, FollowsXdgConfigHomeThenHome) {
  // The cases show that a trailing slash on XDG_CONFIG_HOME is dropped, a relative XDG_CONFIG_HOME
  // is ignored in favour of HOME plus /.config, and no usable value gives an empty result.
  struct Case {
    std::optional<std::string> xdg, home;
    const char* expected;
  } cases[] = {
      {"/x/cfg", "/h", "/x/cfg"},       {"/x/cfg/", "/h", "/x/cfg"},
      {"relative", "/h", "/h/.config"}, {std::nullopt, "/h/", "/h/.config"},
      {std::nullopt, "relative", ""},   {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    testing::ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    testing::ScopedEnv home("HOME", c.home);
    EXPECT_EQ(userConfigFolder(), c.expected)
        << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace pendrelo::host
