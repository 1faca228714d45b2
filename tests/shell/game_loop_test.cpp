// The reset every pass of the game loop begins with.
#include "shell/game_loop.h"

#include <gtest/gtest.h>

#include "graphics/graphics_startup.h"
#include "support/engine_fixture.h"

namespace pendrelo {
namespace {

// A new game starts with no skip, no auto mode and none of the fast-forward's marks, whatever
// the previous game left.
TEST(PerGameReset, ClearsTheSkipAutoAndFastForwardMarks) {
  testing::TestEngine t;
  Engine& e = t.e();
  ASSERT_TRUE(createNamedBuffers(e));
  InputState& in = e.st.input;
  in.skip_mode = true;
  in.auto_mode = true;
  in.fastForwardResume = true;
  in.pageMark = true;
  e.st.vm.fast_forward = 1;
  perGameReset(e);
  EXPECT_FALSE(in.skip_mode);
  EXPECT_FALSE(in.auto_mode);
  EXPECT_FALSE(in.fastForwardResume);
  EXPECT_FALSE(in.pageMark);
  EXPECT_EQ(e.st.vm.fast_forward, 0);
  EXPECT_EQ(e.st.shell.windows_hidden, 0);
}

}  // namespace
}  // namespace pendrelo
