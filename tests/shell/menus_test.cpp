#include "core/menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/sjis.h"
#include "core/window_modes.h"
#include "platform/safe_open.h"
#include "shell/confirmation.h"
#include "shell/window_proc.h"
#include "support/engine_fixture.h"
#include "vm/opcode_table.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

using testing::TestEngine;

// A story block with saving allowed and a save page on disk: every item can be enabled.
void storyState(Engine& e) {
  createMainMenu(e);
  e.st.vm.currentScenario = 10;
  e.st.vm.scenarioWords[kFlagsWord] |= kPagesExistBit;
  refreshMenuItems(e, 1, 1);
}

void choose(Engine& e, int32_t command) {
  host::Message m;
  m.kind = host::MsgKind::Command;
  m.code = command;
  windowProc(e, m);
}

// Each command chosen once with its item enabled and once greyed (or absent): a greyed item
// must do nothing at all.
TEST(MenuCommand, EveryCommandActsOnlyWhenItsItemIsEnabled) {
  struct Row {
    const char* what;
    int32_t command;
    void (*grey)(Engine&);  // makes the item unavailable
    int runState;           // -1: not checked (the screens' blocks are not installed here)
    int pending;
    int returnTarget;  // -1: unchanged
    int frameDepth;    // a system screen was opened
  };
  auto greyEnd = [](Engine& e) { updateMenuItems(e, -1, -1, -1, -1, 0); };
  auto greyAll = [](Engine& e) { menusOff(e); };
  auto none = [](Engine&) {};
  const Row rows[] = {
      {"quit", menu::kQuit, greyEnd, kConfirming, kRequestQuit, -1, 0},
      {"main menu", menu::kMainMenu, greyEnd, kConfirming, kRequestMainMenu, kReturnToMainMenu, 0},
      {"extra menu", menu::kExtraMenu, none, kConfirming, kRequestExtraMenu, kReturnToExtraMenu, 0},
      {"scene menu", menu::kSceneMenu, none, kConfirming, kRequestSceneMenu, kReturnToSceneMenu, 0},
      {"save", menu::kSave, greyAll, -1, kRequestQuit, -1, 1},
      {"load", menu::kLoad, greyAll, -1, kRequestQuit, -1, 1},
      {"configuration", menu::kConfig, greyAll, -1, kRequestQuit, -1, 1},
  };
  for (const Row& row : rows) {
    for (bool greyed : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + (greyed ? " greyed" : " enabled"));
      TestEngine t;
      Engine& e = t.e();
      storyState(e);
      // The inserted items exist only while a menu mode put them there.
      if (!greyed || row.grey != none) {
        insertMenuItem(e, menu::kExtraMenu, "x", menu::kMainMenu);
        insertMenuItem(e, menu::kSceneMenu, "y", menu::kExtraMenu);
      }
      if (greyed) row.grey(e);
      choose(e, row.command);
      if (greyed || row.runState >= 0) {
        EXPECT_EQ(e.st.shell.runState, greyed ? kRunning : row.runState);
      }
      EXPECT_EQ(e.st.shell.pendingRequest, greyed ? kRequestQuit : row.pending);
      int target = e.st.vm.scenarioWords[kReturnTargetWord] & kReturnTargetMask;
      EXPECT_EQ(target, greyed || row.returnTarget < 0 ? 0 : row.returnTarget);
      EXPECT_EQ(e.st.vm.frameDepth, greyed ? 0 : row.frameDepth);
    }
  }
}

TEST(MenuCommand, SceneMenuItemReturnsToTheStaffRoomInItsMode) {
  TestEngine t;
  Engine& e = t.e();
  storyState(e);
  insertMenuItem(e, menu::kSceneMenu, "y", menu::kMainMenu);
  e.st.vm.extrasMode = 3;
  choose(e, menu::kSceneMenu);
  EXPECT_EQ(e.st.shell.pendingRequest, kRequestStaffRoom);
  EXPECT_EQ(e.st.vm.scenarioWords[kReturnTargetWord] & kReturnTargetMask, kReturnToStaffRoom);
}

TEST(MenuCommand, ConfigurationWhileTypingFinishesTheMessage) {
  TestEngine t;
  Engine& e = t.e();
  storyState(e);
  e.st.text.message_in_progress = true;
  choose(e, menu::kConfig);
  EXPECT_TRUE(e.st.input.click_flag);
  EXPECT_EQ(e.st.vm.frameDepth, 0);
}

TEST(MenuCommand, LoadAfterAConfirmedQuitDoesNothing) {
  TestEngine t;
  Engine& e = t.e();
  storyState(e);
  e.st.shell.runState = kEnding;
  choose(e, menu::kLoad);
  EXPECT_EQ(e.st.vm.frameDepth, 0);
}

// Which of Save, Load and Configuration the play state allows, and their mirror in the
// button bar (SAVE, LOAD, CONFIG are ids 4, 5, 6).
TEST(MenuItems, SaveLoadAndConfigurationFollowThePlayState) {
  struct Row {
    const char* what;
    void (*set)(Engine&);
    bool save, load, config;
  } rows[] = {
      {"story", [](Engine&) {}, true, true, true},
      {"title block", [](Engine& e) { e.st.vm.currentScenario = 0; }, false, true, true},
      {"no save yet", [](Engine& e) { e.st.vm.scenarioWords[kFlagsWord] &= ~kPagesExistBit; }, true,
       false, true},
      {"configuration screen", [](Engine& e) { e.st.vm.currentScenario = 4; }, false, false, false},
      {"load screen", [](Engine& e) { e.st.vm.currentScenario = 2; }, true, false, true},
      {"saving not allowed", [](Engine& e) { e.st.shell.menu.saveAllowed = false; }, false, true,
       true},
      {"loading not allowed", [](Engine& e) { e.st.shell.menu.loadAllowed = false; }, true, false,
       true},
      {"extras mode", [](Engine& e) { e.st.vm.extrasMode = 1; }, false, false, true},
      {"menu mode", [](Engine& e) { e.st.vm.menuMode = true; }, false, true, true},
      {"replay", [](Engine& e) { e.st.vm.scenarioWords[kFlagsWord] |= kReplayBit; }, false, true,
       true},
      {"resuming", [](Engine& e) { e.st.vm.resume_to_mark = true; }, false, false, false},
      {"message box", [](Engine& e) { e.st.input.messageBoxOpen = true; }, true, true, false},
      {"music at half volume",
       [](Engine& e) { e.st.shell.menu.musicHalfVolume = [](Engine&) { return true; }; }, true,
       true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TestEngine t;
    Engine& e = t.e();
    createMainMenu(e);
    e.st.vm.currentScenario = 10;
    e.st.vm.scenarioWords[kFlagsWord] |= kPagesExistBit;
    row.set(e);
    refreshMenuItems(e, 1, 1);
    EXPECT_EQ(menuItemEnabled(e, menu::kSave), row.save);
    EXPECT_EQ(menuItemEnabled(e, menu::kLoad), row.load);
    EXPECT_EQ(menuItemEnabled(e, menu::kConfig), row.config);
    const auto& bar = e.st.shell.menu.buttonBar;
    EXPECT_EQ(bar[4] == 1, row.save);
    EXPECT_EQ(bar[5] == 1, row.load);
    EXPECT_EQ(bar[6] == 1, row.config);
  }
}

TEST(MenuItems, TheWindowStartsWithSaveLoadAndConfigurationGreyed) {
  TestEngine t;
  createMainMenu(t.e());
  for (int32_t c : {menu::kSave, menu::kLoad, menu::kConfig})
    EXPECT_FALSE(menuItemEnabled(t.e(), c));
  for (int32_t c : {menu::kHelpContents, menu::kQuit, menu::kMainMenu})
    EXPECT_TRUE(menuItemEnabled(t.e(), c));
  EXPECT_EQ(sjis::toUtf8(t.e().st.shell.menu.bar[4].items[1].text), "ゲームを終わる(&X)");
}

TEST(MenuItems, DisableAllRemembersAndRestoreAllPutsBack) {
  TestEngine t;
  Engine& e = t.e();
  storyState(e);
  updateMenuItems(e, -1, 0, -1, -1, -1);  // Load greyed before
  disableAllMenus(e);
  disableAllMenus(e);  // a second call must not forget the first states
  for (int32_t c : {menu::kSave, menu::kConfig, menu::kHelpContents, menu::kQuit})
    EXPECT_FALSE(menuItemEnabled(e, c));
  EXPECT_FALSE(e.st.shell.menu.closeEnabled);
  restoreAllMenus(e);
  EXPECT_TRUE(menuItemEnabled(e, menu::kSave));
  EXPECT_FALSE(menuItemEnabled(e, menu::kLoad));
  EXPECT_TRUE(menuItemEnabled(e, menu::kQuit));
  EXPECT_TRUE(e.st.shell.menu.closeEnabled);
}

TEST(MenuItems, NothingChangesDuringADemoSection) {
  TestEngine t;
  Engine& e = t.e();
  storyState(e);
  e.st.shell.demoSection = true;
  uint32_t revision = e.st.shell.menu.revision;
  menusOff(e);
  disableAllMenus(e);
  EXPECT_TRUE(menuItemEnabled(e, menu::kSave));
  EXPECT_EQ(e.st.shell.menu.revision, revision);
}

// Help contents: missing file is notice 6; an existing file is handed to the opener.
TEST(MenuCommand, HelpContentsOpensTheInstalledHelpFile) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("pendrelo-help-" + std::to_string(::getpid()));
  fs::create_directories(folder / "help");
  TestEngine t;
  Engine& e = t.e();
  storyState(e);
  e.st.platform.installFolder = folder.string() + "/";
  choose(e, menu::kHelpContents);
  ASSERT_EQ(e.st.shell.reports.size(), 1u);
  EXPECT_EQ(e.st.shell.reports[0].code, 6);
  std::ofstream(folder / "help" / "index.htm") << "<html></html>";
  choose(e, menu::kHelpContents);
  ASSERT_EQ(t.host.opened().size(), 1u);
  EXPECT_EQ(t.host.opened()[0], fs::canonical(folder / "help" / "index.htm").string());
  fs::remove_all(folder);
}

// Only web pages and files inside the installation folder reach the opener.
TEST(SafeOpen, RefusesEverythingButWebPagesAndInstalledFiles) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("pendrelo-open-" + std::to_string(::getpid()));
  fs::create_directories(folder / "game" / "help");
  std::ofstream(folder / "game" / "help" / "a.htm") << "a";
  std::ofstream(folder / "secret.txt") << "s";
  fs::create_symlink(folder / "secret.txt", folder / "game" / "link.txt");
  std::string game = (folder / "game").string() + "/";
  struct Row {
    std::string target;
    OpenCheck expected;
  } rows[] = {
      {"https://www.example.com/page", OpenCheck::Address},
      {"HTTP://www.example.com/", OpenCheck::Address},
      {"http://a b", OpenCheck::Refused},  // a space could split the address
      {"https://", OpenCheck::Refused},
      {"file:///etc/passwd", OpenCheck::Refused},
      {"javascript:alert(1)", OpenCheck::Refused},
      {"help/a.htm", OpenCheck::File},
      {"help\\a.htm", OpenCheck::File},
      {"help/../help/a.htm", OpenCheck::Refused},
      {"../secret.txt", OpenCheck::Refused},
      {(folder / "secret.txt").string(), OpenCheck::Refused},
      {"link.txt", OpenCheck::Refused},  // a link leaving the folder
      {"help/missing.htm", OpenCheck::Refused},
      {"help", OpenCheck::Refused},  // a folder
      {"", OpenCheck::Refused},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.target);
    std::string resolved;
    EXPECT_EQ(checkOpenTarget(game, row.target, resolved), row.expected);
  }
  fs::remove_all(folder);
}

TEST(SafeOpen, ARefusedTargetIsNoticeFiveAndNothingIsOpened) {
  TestEngine t;
  Engine& e = t.e();
  EXPECT_FALSE(openForPlayer(e, "rm -rf /"));
  EXPECT_TRUE(t.host.opened().empty());
  ASSERT_EQ(e.st.shell.reports.size(), 1u);
  EXPECT_EQ(e.st.shell.reports[0].code, 5);
  EXPECT_TRUE(openForPlayer(e, "https://www.example.com/"));
  EXPECT_EQ(t.host.opened(), std::vector<std::string>{"https://www.example.com/"});
}

Operands one(int32_t v) {
  Operands ops;
  ops.v[0] = v;
  ops.count = 1;
  return ops;
}

// The scene-mode item exists only in an extras mode, before the extra-menu item; 77 with 0
// takes it away again.
TEST(MenuCommands, InsertAndDeleteTheSceneModeItem) {
  TestEngine t;
  Engine& e = t.e();
  storyState(e);
  insertMenuItem(e, menu::kExtraMenu, "x", menu::kMainMenu);
  cmdMenuInsert(e, one(0));
  EXPECT_FALSE(menuItemExists(e, menu::kSceneMenu));  // the story: nothing
  e.st.vm.extrasMode = 1;
  cmdMenuInsert(e, one(1));
  const auto& items = e.st.shell.menu.bar[menu::kEndPos].items;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].command, menu::kSceneMenu);
  EXPECT_EQ(sjis::toUtf8(items[0].text), "スタッフルームメニューに戻る(&S)");
  cmdMenuDelete(e, one(1));
  EXPECT_TRUE(menuItemExists(e, menu::kSceneMenu));
  cmdMenuDelete(e, one(0));
  EXPECT_FALSE(menuItemExists(e, menu::kSceneMenu));
}

TEST(MenuCommands, ADemoSectionGreysEveryItemUntilItEnds) {
  TestEngine t;
  Engine& e = t.e();
  storyState(e);
  e.st.input.keypad0_held = e.st.input.click_flag = true;
  cmdDemoBegin(e, one(1));
  EXPECT_TRUE(e.st.shell.demoSection && e.st.shell.demoSkippable);
  EXPECT_FALSE(menuItemEnabled(e, menu::kQuit));
  EXPECT_FALSE(e.st.input.click_flag);
  EXPECT_TRUE(e.st.input.keypad0_held);
  choose(e, menu::kQuit);
  EXPECT_EQ(e.st.shell.runState, kRunning);
  cmdDemoEnd(e, {});
  EXPECT_FALSE(e.st.shell.demoSection);
  EXPECT_TRUE(menuItemEnabled(e, menu::kQuit));
  EXPECT_TRUE(menuItemEnabled(e, menu::kSave));
}

// While the box asks, every item is greyed; "no" puts them back, a confirmed quit does not.
TEST(MenuItems, AConfirmationGreysTheMenuWhileItAsks) {
  for (const char* answer : {"no", "yes"}) {
    SCOPED_TRACE(answer);
    TestEngine t(std::string("answer ") + answer + "\n");
    Engine& e = t.e();
    storyState(e);
    e.st.shell.runState = kConfirming;
    confirmRequest(e);
    EXPECT_EQ(menuItemEnabled(e, menu::kQuit), std::string(answer) == "no");
    EXPECT_EQ(menuItemEnabled(e, menu::kSave), std::string(answer) == "no");
  }
}

// Each menu mode: the extras mode, the menu-mode state, the items inserted and whether
// "メインメニューに戻る(&R)" can be chosen. Mode 3 only enables that item and halves the music.
TEST(MenuCommands, MenuModesSetTheExtrasModeAndTheItems) {
  struct Row {
    int mode;
    int extrasMode;
    bool menuMode;
    bool extraItem, sceneItem;  // 40205 and 40211 exist afterwards
    bool mainMenuEnabled;
    bool menuModeBit;  // bit 7 of word 247
  } rows[] = {
      {0, 0, false, false, false, false, false}, {1, 1, true, false, false, true, true},
      {2, 1, true, true, false, false, true},    {3, 5, true, true, true, true, false},
      {4, 2, false, true, false, false, true},   {5, 3, true, true, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    TestEngine t;
    Engine& e = t.e();
    storyState(e);
    // Left over from an earlier mode: both inserted items and an extras mode no mode sets, so
    // that "unchanged" shows. The main-menu item starts the other way round from mode 0's.
    e.st.vm.extrasMode = 5;
    e.st.vm.menuMode = true;
    insertMenuItem(e, menu::kExtraMenu, "x", menu::kMainMenu);
    insertMenuItem(e, menu::kSceneMenu, "y", menu::kExtraMenu);
    setMenuItemEnabled(e, menu::kMainMenu, row.mode == 0);
    e.st.vm.lastVoice = 12;
    cmdMenuMode(e, one(row.mode));
    EXPECT_EQ(e.st.vm.extrasMode, row.extrasMode);
    EXPECT_EQ(e.st.vm.menuMode, row.menuMode);
    EXPECT_EQ(menuItemExists(e, menu::kExtraMenu), row.extraItem);
    EXPECT_EQ(menuItemExists(e, menu::kSceneMenu), row.sceneItem);
    EXPECT_EQ(menuItemEnabled(e, menu::kMainMenu), row.mainMenuEnabled);
    EXPECT_EQ((e.st.vm.scenarioWords[kFlagsWord] & kMenuModeBit) != 0, row.menuModeBit);
    EXPECT_EQ(e.st.vm.lastVoice, row.mode == 3 ? 12 : -1);
    if (row.mode != 3) {
      EXPECT_EQ(e.st.vm.scenarioWords[kReturnTargetWord] & kReturnTargetMask, kReturnToExtraMenu);
    }
  }
}

// The save permission is one state: the scenario's command, the new game and the per-game
// reset set it, and the Save item reads it.
TEST(MenuCommands, TheSavePermissionGreysSaveUntilANewGame) {
  TestEngine t;
  Engine& e = t.e();
  storyState(e);
  Operands ops{};
  ops.v[0] = 0;
  ops.v[1] = 1;
  cmdAllowSaveLoad(e, ops);
  refreshMenuItems(e, 1, 1);
  EXPECT_FALSE(menuItemEnabled(e, menu::kSave));
  EXPECT_TRUE(menuItemEnabled(e, menu::kLoad));
  cmdNewGame(e, ops);
  EXPECT_TRUE(e.st.shell.inGame);
  refreshMenuItems(e, 1, 1);
  EXPECT_TRUE(menuItemEnabled(e, menu::kSave));
  EXPECT_TRUE(menuItemEnabled(e, menu::kMainMenu));
}

// The configuration screen greys Save, Load and Configuration while it runs; leaving it
// allows loading again and puts the items back by their rules.
TEST(MenuCommands, TheConfigurationScreenGreysTheSystemItemsUntilItEnds) {
  TestEngine t;
  Engine& e = t.e();
  storyState(e);
  e.st.shell.menu.loadAllowed = false;
  cmdConfigBegin(e, {});
  EXPECT_FALSE(menuItemEnabled(e, menu::kSave));
  EXPECT_FALSE(menuItemEnabled(e, menu::kLoad));
  EXPECT_FALSE(menuItemEnabled(e, menu::kConfig));
  EXPECT_EQ(e.st.shell.menu.buttonBar[4] + e.st.shell.menu.buttonBar[5], 0);
  cmdConfigEnd(e, {});
  EXPECT_TRUE(e.st.shell.menu.loadAllowed);
  e.st.vm.resume_to_mark = false;  // the story resumes
  menusRestore(e);
  EXPECT_TRUE(menuItemEnabled(e, menu::kLoad));
}

// Reading the configuration back switches the window mode when "fsmode" changed.
TEST(MenuCommands, ReadingTheConfigurationBackSwitchesTheWindowMode) {
  TestEngine t;
  Engine& e = t.e();
  storyState(e);
  applyWindowMode(e);
  cmdConfigToWords(e, {});
  e.st.vm.scenarioWords[243] |= 0x4000;  // the configuration screen ticked full screen
  cmdConfigFromWords(e, {});
  EXPECT_TRUE(e.st.shell.fullScreen);
  EXPECT_TRUE(t.host.fullScreen());
  cmdConfigToWords(e, {});
  e.st.vm.scenarioWords[243] &= static_cast<uint16_t>(~0x4000);
  cmdConfigFromWords(e, {});
  EXPECT_FALSE(e.st.shell.fullScreen);
}

TEST(ButtonBar, SkipModeDisablesTheLogAndAnExtrasModeEnablesSkip) {
  struct Row {
    const char* what;
    void (*set)(Engine&);
    int skip, log;  // asked
    uint8_t skipByte, logByte;
  } rows[] = {
      // A group asked -1 keeps its bytes (all 1 here).
      {"unread story text", [](Engine& e) { e.st.persist.config.m_skip = 1; }, 1, -1, 0, 1},
      {"an extras menu", [](Engine& e) { e.st.vm.extrasMode = 1; }, 0, -1, 1, 1},
      {"skip mode", [](Engine& e) { e.st.input.skip_mode = true; }, -1, 1, 1, 0},
  };
  for (const Row& row : rows) {
    TestEngine t;
    Engine& e = t.e();
    storyState(e);
    e.st.shell.menu.buttonBar.fill(1);
    row.set(e);
    updateButtonBar(e, 1, row.skip, -1, row.log, -1);
    const auto& bar = e.st.shell.menu.buttonBar;
    EXPECT_EQ(bar[0], row.skipByte) << row.what;
    EXPECT_EQ(bar[10], row.skipByte) << row.what;
    EXPECT_EQ(bar[2], row.logByte) << row.what;
    EXPECT_EQ(bar[7], 1) << row.what;
  }
}

}  // namespace
}  // namespace pendrelo
