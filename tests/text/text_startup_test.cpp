// Start-up loads the pictures the shared end-to-end helper writes, and fails without them.
#include "text/text_startup.h"

#include <gtest/gtest.h>

#include "engine.h"
#include "graphics/graphics_startup.h"
#include "support/archive_writer.h"
#include "support/engine_fixture.h"
#include "support/startup_pictures.h"
#include "text/message_window.h"

namespace pendrelo {
namespace {

using namespace testing;

TEST(TextStartup, LoadsTheStartUpPicturesTheTestHelperWrites) {
  TempDir dir;
  TestEngine t;
  Engine& e = t.e();
  e.st.platform.installFolder = dir.path() + "/";
  ASSERT_TRUE(createNamedBuffers(e));
  EXPECT_FALSE(textStartup(e));  // an empty folder has none of them
  writeStartupPictures(dir.path());
  ASSERT_TRUE(textStartup(e));
  EXPECT_FALSE(e.st.text.systemParts.empty());
  EXPECT_FALSE(e.st.text.choiceParts.empty());
  EXPECT_FALSE(e.st.text.windows[0].textLayer.empty());
  EXPECT_EQ(e.st.stage.tile_pattern.size(), 32u * 32u);
  EXPECT_EQ(e.st.text.current_window, 0);
  EXPECT_FALSE(isWindowVisible(e, -1));
  textShutdown(e);
  EXPECT_TRUE(e.st.text.windows[0].textLayer.empty());
}

}  // namespace
}  // namespace pendrelo
