// Start-up loads the pictures the shared end-to-end helper writes, and fails without them.
#include "text/text_startup.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "graphics/graphics_startup.h"
#include "support/archive_writer.h"
#include "support/engine_fixture.h"
#include "support/startup_pictures.h"
#include "text/message_window.h"

namespace pendrelo {
namespace {

using namespace testing;

TEST(TextStartup, LoadsTheStartUpPicturesTheTestHelperWrites) {
  TempFolder dir;
  TestEngine t;
  Engine& e = t.e();
  // The pictures are written to the temporary folder and startup reads them from there; the
  // install folder path is given with a trailing slash.
  e.st.platform.installFolder = dir.path() + "/";
  // Both startup tests create the named buffers before textStartup; ASSERT stops the test if they
  // cannot be made.
  ASSERT_TRUE(createNamedBuffers(e));
  writeStartupPictures(dir.path());
  ASSERT_TRUE(textStartup(e));
  EXPECT_FALSE(e.st.text.systemParts.empty());
  EXPECT_FALSE(e.st.text.choiceParts.empty());
  EXPECT_FALSE(e.st.text.windows[0].textLayer.empty());
  // After startup the stage's tile pattern holds 32 × 32 = 1024 entries.
  EXPECT_EQ(e.st.stage.tile_pattern.size(), 32u * 32u);
  EXPECT_EQ(e.st.text.current_window, 0);
  // An index of -1 reports no visible window.
  EXPECT_FALSE(isWindowVisible(e, -1));
  textShutdown(e);
  // After shutdown, window 0's text layer is empty again.
  EXPECT_TRUE(e.st.text.windows[0].textLayer.empty());
}

TEST(TextStartup, AFolderWithoutThemIsAFatalErrorNamingThePicture) {
  TempFolder dir;
  TestEngine t;
  Engine& e = t.e();
  e.st.platform.installFolder = dir.path() + "/";
  ASSERT_TRUE(createNamedBuffers(e));
  // Nothing is written to the folder, so startup returns false and files exactly one report, code
  // 14, whose text names the missing picture in full-width letters.
  EXPECT_FALSE(textStartup(e));
  ASSERT_EQ(e.st.shell.reports.size(), 1u);
  EXPECT_EQ(e.st.shell.reports[0].code, 14);
  EXPECT_NE(e.st.shell.reports[0].text.find("ＣＧ[system parts]"), std::string::npos);
  // Shutdown is still called after a failed startup.
  textShutdown(e);
}

}  // namespace
}  // namespace pendrelo

namespace pendrelo {
namespace {

TEST(TextReset, NewGameEmptiesTheLogOverlayAndWindows) {
  testing::TestEngine t;
  Engine& e = t.e();
  TextState& s = e.st.text;
  s.log.log_write = 7;
  s.log.logLine[3] = true;
  s.page_lines = 2;
  s.current_window = 2;
  s.visibleWindows = {0, 2};
  e.st.stage.overlayNumber = 12;
  e.st.stage.overlayHidden = false;
  textResetPageCounters(e);
  textClearLog(e);
  stageResetOverlay(e);
  textResetWindows(e);
  EXPECT_EQ(s.page_lines, 0);
  EXPECT_EQ(s.log.log_write, 0);
  EXPECT_FALSE(s.log.logLine[3]);
  EXPECT_EQ(s.log.logVoice[5], -1);
  EXPECT_EQ(e.st.stage.overlayNumber, -1);
  EXPECT_TRUE(e.st.stage.overlayHidden);
  EXPECT_EQ(s.current_window, 0);
  EXPECT_TRUE(s.visibleWindows.empty());
}

}  // namespace
}  // namespace pendrelo
