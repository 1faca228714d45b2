// The engine's modules: where they are looked for, and what happens when one is missing, lacks
// its entry or was built for another version of its table.
#include "host/engine_module.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/http_fetcher_abi.h"
#include "host/movie_decoder_abi.h"
#include "support/paths.h"
#include "support/scoped_env.h"

namespace pendrelo::testing {
namespace {

// The modules are built beside the engine's executable.
std::string builtModules() {
  // The folder that holds the engine binary under test, where the built modules sit.
  return std::filesystem::path(engineBinary()).parent_path().string();
}

TEST(EngineModule, TheFolderIsTheExecutablesUnlessTheEnvironmentNamesOne) {
  {
    // With the variable unset, the module folder is the running executable's own folder, resolved
    // through /proc/self/exe with links followed.
    ScopedEnv none("PENDRELO_MODULE_DIR", std::nullopt);
    EXPECT_EQ(std::filesystem::path(host::moduleFolder()),
              std::filesystem::canonical("/proc/self/exe").parent_path());
  }
  ScopedEnv named("PENDRELO_MODULE_DIR", "/opt/somewhere/modules");
  // A set value is returned exactly as given, even for a folder that does not exist.
  EXPECT_EQ(host::moduleFolder(), "/opt/somewhere/modules");
}

TEST(EngineModule, TheBuiltModulesGiveTheirTablesForThisVersion) {
  ScopedEnv dir("PENDRELO_MODULE_DIR", builtModules());
  std::string why;
  // Loads the named file from the module folder, looks up its entry and checks the version number.
  // On failure it returns null and puts the reason in why, which the assertion prints.
  const auto* decoder = host::moduleTable<PendreloMovieDecoder>(
      PENDRELO_MOVIE_DECODER_FILE, PENDRELO_MOVIE_DECODER_ENTRY, PENDRELO_MOVIE_DECODER_ABI, why);
  ASSERT_NE(decoder, nullptr) << why;
  EXPECT_NE(decoder->open, nullptr);
  const auto* fetcher = host::moduleTable<PendreloHttpFetcher>(
      PENDRELO_HTTP_FETCHER_FILE, PENDRELO_HTTP_FETCHER_ENTRY, PENDRELO_HTTP_FETCHER_ABI, why);
  ASSERT_NE(fetcher, nullptr) << why;
  EXPECT_NE(fetcher->fetch, nullptr);
}

TEST(EngineModule, AModuleThatCannotServeIsRefusedWithTheReason) {
  const std::string built = builtModules();
  // Each case breaks one step of loading: the folder lacks the file, the file lacks the entry, or
  // the version asked for is one past the built one. The reason must contain said; for a missing
  // file that is the full path.
  struct Case {
    const char* what;
    std::string folder;
    const char* entry;
    uint32_t abi;
    std::string said;  // part of the reason
  } cases[] = {
      {"missing file", built + "/no-such-folder", PENDRELO_MOVIE_DECODER_ENTRY,
       PENDRELO_MOVIE_DECODER_ABI, built + "/no-such-folder/" PENDRELO_MOVIE_DECODER_FILE},
      {"no such entry", built, PENDRELO_HTTP_FETCHER_ENTRY, PENDRELO_MOVIE_DECODER_ABI,
       PENDRELO_MOVIE_DECODER_FILE " has no entry " PENDRELO_HTTP_FETCHER_ENTRY},
      {"another version", built, PENDRELO_MOVIE_DECODER_ENTRY, PENDRELO_MOVIE_DECODER_ABI + 1,
       PENDRELO_MOVIE_DECODER_FILE " belongs to another version of the engine"},
  };
  // A fresh ScopedEnv per case points the lookup at that case's folder.
  for (const Case& c : cases) {
    ScopedEnv dir("PENDRELO_MODULE_DIR", c.folder);
    std::string why;
    EXPECT_EQ(
        host::moduleTable<PendreloMovieDecoder>(PENDRELO_MOVIE_DECODER_FILE, c.entry, c.abi, why),
        nullptr)
        << c.what;
    EXPECT_NE(why.find(c.said), std::string::npos) << c.what << ": " << why;
  }
}

}  // namespace
}  // namespace pendrelo::testing
