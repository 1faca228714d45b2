// Every player file (the system data, a save page, the settings hive) written while the disk
// fails or the process dies at each operation of the write: the previous file survives whole
// until the rename, the player hears of the failure once, and the game goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "core/engine.h"
#include "graphics/graphics_startup.h"
#include "persist/persist.h"
#include "persist/save_slots.h"
#include "persist/state_record.h"
#include "platform/atomic_file.h"
#include "platform/registry.h"
#include "support/engine_fixture.h"
#include "support/kill_point.h"
#include "support/temp_folder.h"

namespace pendrelo {
namespace {

using testing::homeOptions;
using testing::readBytes;
using testing::TempFolder;
using testing::TestEngine;

enum class Saved { SystemData, Page, Settings };

struct PlayerFile {
  Saved which;
  const char* name;
  int warningCannotCreate, warningCannotWrite;  // 0: the file has no warning of its own
};

constexpr PlayerFile kFiles[] = {
    {Saved::SystemData, "SAVE00.DAT", 5, 4},
    {Saved::Page, "SAVE01.DAT", 5, 4},
    {Saved::Settings, "user.reg", 0, 0},
};

constexpr WriteStep kSteps[] = {WriteStep::Create, WriteStep::Write,  WriteStep::Flush,
                                WriteStep::Close,  WriteStep::Rename, WriteStep::FolderSync};

const char* stepName(WriteStep step) {
  switch (step) {
    case WriteStep::Create:
      return "create";
    case WriteStep::Write:
      return "write";
    case WriteStep::Flush:
      return "flush";
    case WriteStep::Close:
      return "close";
    case WriteStep::Rename:
      return "rename";
    case WriteStep::FolderSync:
      return "folder sync";
    case WriteStep::None:
      break;
  }
  return "none";
}

// An engine after start-up's loads, with its save folder and the buffers a save needs.
struct Game {
  TempFolder home;
  TestEngine t{"clock 1767225600\n", homeOptions(home.path())};
  Engine& e = t.e();
  Game() {
    settingsLoad(e);
    EXPECT_TRUE(saveFolderPrepare(e));
    configLoad(e);
    placementAndSystemDataLoad(e, 800, 600);
    EXPECT_TRUE(createNamedBuffers(e));
  }
  std::string path(const PlayerFile& f) const {
    return f.which == Saved::Settings ? home / "config/user.reg"
                                      : e.st.platform.saveFolder + "/" + f.name;
  }
  // A change that reaches every player file, then the save that writes `f`.
  void playAndSave(const PlayerFile& f, uint16_t value) {
    e.st.vm.scenarioWords[4] = value;    // a game word: the slot's record
    e.st.vm.scenarioWords[200] = value;  // a system word: SAVE00.DAT
    e.st.persist.config.speed = value;   // a setting: the hive
    if (f.which != Saved::Page) {
      systemDataSave(e);
      return;
    }
    stateCapture(e, e.st.vm.savedState);
    slotSave(e, 0, 3);
  }
  std::vector<int> warnings() const {
    std::vector<int> codes;
    for (const Report& r : e.st.shell.reports) codes.push_back(r.kind == "warning" ? r.code : -1);
    return codes;
  }
};

size_t linesOf(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(PlayerFileFaults, AFailingOperationKeepsThePreviousFileWarnsOnceAndTheGameGoesOn) {
  for (const PlayerFile& f : kFiles) {
    for (const WriteStep step : kSteps) {
      for (const int error : {ENOSPC, EIO}) {
        SCOPED_TRACE(std::string(f.name) + ", " + stepName(step) + ", errno " +
                     std::to_string(error));
        Game g;
        g.playAndSave(f, 1);
        const auto previous = readBytes(g.path(f));
        ASSERT_FALSE(previous.empty());
        g.e.st.platform.writeFault = WriteFault{step, error, 100, f.name, {}};
        ::testing::internal::CaptureStderr();
        g.playAndSave(f, 2);
        const std::string said = ::testing::internal::GetCapturedStderr();
        const auto left = readBytes(g.path(f));
        EXPECT_FALSE(fileExists(g.path(f) + ".tmp"));

        if (f.warningCannotWrite == 0) {
          EXPECT_TRUE(g.warnings().empty());
          EXPECT_EQ(linesOf(said), 1u) << said;
          EXPECT_NE(said.find(f.name), std::string::npos) << said;
        } else {
          const int code = step == WriteStep::Create ? f.warningCannotCreate : f.warningCannotWrite;
          EXPECT_EQ(g.warnings(), std::vector<int>{code});
          EXPECT_EQ(said, "");
        }

        // The game goes on, and its next save of the same state writes the file whole.
        EXPECT_EQ(g.e.st.shell.runState, kRunning);
        g.e.st.platform.writeFault = {};
        g.playAndSave(f, 2);
        EXPECT_EQ(g.warnings().size(), f.warningCannotWrite == 0 ? 0u : 1u);
        const auto saved = readBytes(g.path(f));
        EXPECT_NE(saved, previous);
        // Until the rename the previous file stands; after it the new one does.
        EXPECT_EQ(left, step == WriteStep::FolderSync ? saved : previous);
      }
    }
  }
}

TEST(PlayerFileFaults, AKillAtAnyOperationLeavesTheOldFileOrTheNewOneWhole) {
  for (const PlayerFile& f : kFiles) {
    for (const WriteStep step : kSteps) {
      SCOPED_TRACE(std::string(f.name) + ", " + stepName(step));
      Game g;
      g.playAndSave(f, 1);
      const auto previous = readBytes(g.path(f));
      ASSERT_TRUE(testing::killWhenReached([&](const testing::KillPoint& reached) {
        g.e.st.platform.writeFault = WriteFault{step, EIO, 100, f.name, reached};
        g.playAndSave(f, 2);
      }));
      const auto left = readBytes(g.path(f));
      // This process saves what the killed one was saving.
      g.playAndSave(f, 2);
      const auto saved = readBytes(g.path(f));
      ASSERT_NE(saved, previous);
      EXPECT_EQ(left, step == WriteStep::FolderSync ? saved : previous);
    }
  }
}

}  // namespace
}  // namespace pendrelo
