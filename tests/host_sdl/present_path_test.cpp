/*
 * Runs choosePresentPath over a table of PathFacts and checks the presentation path it picks, that
 * every choice carries a reason, and that a warning appears only for rows marked to warn.
 */
#include "host/sdl/present_path.h"

#include <gtest/gtest.h>

namespace pendrelo::host::sdl {
namespace {

TEST(PresentPath, ChosenFromTheMachineAndTheEnvironment) {
  constexpr auto kGpu = PresentPath::Accelerated;
  constexpr auto kSurface = PresentPath::Surface;
  struct Row {
    const char* what;
    PathFacts facts;
    PresentPath path;
    bool warns;
  };
  // PathFacts holds a forced path name, a renderer name, then flags for software GL being asked
  // for, a render node being present, and a virtual X server. A forced value that means nothing
  // warns and the automatic rule decides instead: "fast" with no GPU gives surface, "GPU" with a
  // GPU gives accelerated.
  const Row rows[] = {
      {"a GPU on a real display", {"", "", false, true, false}, kGpu, false},
      {"no render node", {"", "", false, false, false}, kSurface, false},
      {"software GL asked for", {"", "", true, true, false}, kSurface, false},
      {"a virtual X server on a GPU machine", {"", "", false, true, true}, kSurface, false},
      {"forced accelerated without a GPU", {"accelerated", "", true, false, true}, kGpu, false},
      {"forced surface with a GPU", {"surface", "", false, true, false}, kSurface, false},
      {"forcing beats a renderer by name",
       {"surface", "opengl", false, true, false},
       kSurface,
       false},
      {"a renderer asked for by name", {"", "software", false, false, false}, kGpu, false},
      {"a value that means nothing", {"fast", "", false, false, false}, kSurface, true},
      {"a value that means nothing, GPU", {"GPU", "", false, true, false}, kGpu, true},
  };
  for (const Row& row : rows) {
    const PathChoice choice = choosePresentPath(row.facts);
    EXPECT_EQ(choice.path, row.path) << row.what;
    EXPECT_FALSE(choice.reason.empty()) << row.what;
    EXPECT_EQ(!choice.warning.empty(), row.warns) << row.what;
  }
}

}  // namespace
}  // namespace pendrelo::host::sdl
