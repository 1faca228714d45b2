/*
 * Checks how the save, load and configuration screens use the VM's frame stack, and what returning
 * from a screen does to the block below it. Each test writes a scenario archive with writeGame and
 * enters a block. It then sets VM fields by hand, opens a screen with openSystemScreen and steps
 * the interpreter. Opening save or load over the other replaces the top frame, while the
 * configuration screen pushes a new one. On return, block 0 restarts from label 0, while block 5
 * gets back the words and settings kept when the screen opened.
 */
#include "vm/system_screen.h"

#include <gtest/gtest.h>

#include "support/scenario_files.h"
#include "vm/assembler.h"
#include "vm/block.h"
#include "vm/interpreter.h"
#include "vm_rig.h"

namespace pendrelo {
namespace {

using testing::VmRig;

// A game folder whose sall.snl holds the given sources as blocks 0 … 5.
void writeGame(VmRig& r, const std::string& name, const std::vector<std::string>& sources) {
  // Each source becomes one stored entry in order, so a source's index in the vector is its block
  // number. A failed assembly records a fatal failure with the assembler's message and returns
  // from this helper only.
  std::vector<testing::Bytes> entries;
  for (const std::string& source : sources) {
    AssembledBlock block;
    std::string error;
    ASSERT_TRUE(assembleBlock(source, block, error)) << error;
    entries.push_back(testing::storedEntry(block.bytes));
  }
  std::string folder = testing::freshFolder(name);
  testing::writeArchive(folder + "/sall.snl", entries);
  r.e().st.platform.installFolder = folder + "/";
}

// Every screen block in these tests is this one, so w[1] shows whether a screen's assignment ran
// and whether it survived the return.
const char* kScreen = "label 0\n  w[1] = w[1] + 1\n  return\n";

TEST(SystemScreens, SaveAndLoadReplaceEachOtherAndConfigurationStacks) {
  VmRig r;
  writeGame(r, "screens_stack", {kScreen, kScreen, kScreen, kScreen, kScreen, "label 0\n  end\n"});
  ASSERT_EQ(enterBlock(r.e(), 5, 0), 1);
  // The label, not the pc, is what the frame keeps: 33 reappears below as frameTextPosition[0],
  // and voicePending is copied into screenSavedVoicePending.
  r.vm().currentLabel = 33;
  r.vm().voicePending = true;
  EXPECT_EQ(openSystemScreen(r.e(), kSaveScreenBlock), 1);
  EXPECT_EQ(r.vm().currentScenario, kSaveScreenBlock);
  EXPECT_EQ(r.vm().frameDepth, 1);
  EXPECT_EQ(r.vm().frameBlock[0], 5);
  EXPECT_EQ(r.vm().frameReturnLabel[0], -1);
  EXPECT_EQ(r.vm().frameTextPosition[0], 33);
  EXPECT_TRUE(r.vm().blockChanged);
  EXPECT_TRUE(r.vm().screenSavedVoicePending);

  // Load over save, then save over load: the depth stays 1 because each of these screens replaces
  // the top frame instead of pushing.
  EXPECT_EQ(openSystemScreen(r.e(), kLoadScreenBlock), 1);
  EXPECT_EQ(openSystemScreen(r.e(), kSaveScreenBlock), 1);
  EXPECT_EQ(r.vm().frameDepth, 1);  // the two screens replace each other

  // The configuration screen pushes a second frame above the save screen.
  EXPECT_EQ(openSystemScreen(r.e(), kConfigScreenBlock), 1);
  EXPECT_EQ(r.vm().frameDepth, 2);
  // The configuration screen returns: the save screen starts again at label 0.
  r.vm().resume_to_mark = true;
  runInterpreterSteps(r.e(), 1, 2);  // its assignment (suppressed while resuming), its return
  // After the return, pc 0 and a cleared resume_to_mark show that the save screen is entered again
  // from label 0 rather than continued.
  EXPECT_EQ(r.vm().currentScenario, kSaveScreenBlock);
  EXPECT_EQ(r.vm().frameDepth, 1);
  EXPECT_FALSE(r.vm().resume_to_mark);
  EXPECT_EQ(r.vm().pc, 0);
  EXPECT_EQ(r.word(1), 0);
}

TEST(SystemScreens, ReturningToAMenuBlockRestartsIt) {
  VmRig r;
  writeGame(r, "screens_menu",
            {"label 0\n  w[2] = 1\n  end\n", kScreen, kScreen, kScreen, kScreen});
  ASSERT_EQ(enterBlock(r.e(), 0, 0), 1);
  // A nonzero pc is set so the test can show that the return ignores it: block 0 runs again from
  // label 0, setting w[2].
  r.vm().pc = 5;
  ASSERT_EQ(openSystemScreen(r.e(), kConfigScreenBlock), 1);
  runInterpreter(r.e(), 0);  // the screen returns, block 0 runs from label 0 to its end
  EXPECT_EQ(r.vm().currentScenario, 0);
  // w[1] = 1 shows that the screen's own increment ran; with block 0 nothing is rolled back.
  EXPECT_EQ(r.word(1), 1);
  EXPECT_EQ(r.word(2), 1);
  EXPECT_EQ(r.vm().frameDepth, 0);
  EXPECT_EQ(r.fatalCode(), -1);
}

TEST(SystemScreens, ReturningToAStoryBlockRestoresTheGameKeptWhenTheScreenOpened) {
  VmRig r;
  writeGame(r, "screens_story",
            {kScreen, kScreen, kScreen, "label 0\n  w[1] = 99\n  w[6] = 5\n  return\n", kScreen,
             "label 0\n  w[1] = 1\nlabel 7\n  w[2] = 2\n  end\n"});
  ASSERT_EQ(enterBlock(r.e(), 5, 0), 1);
  // Two steps run w[1] = 1 and reach label 7, setting w[2]. These are the values that must come
  // back after the screen.
  runInterpreterSteps(r.e(), 0, 2);  // w[1] = 1, then label 7 is reached with w[2] = 2
  ASSERT_EQ(r.vm().currentLabel, 7);
  r.vm().voicePending = true;
  r.vm().extrasMode = 0;
  ASSERT_EQ(openSystemScreen(r.e(), kSaveScreenBlock), 1);
  // voicePending and extrasMode are changed after opening, so the checks below can tell a restore
  // apart from values that were simply left alone.
  r.vm().voicePending = false;
  r.vm().extrasMode = 2;
  runInterpreterSteps(r.e(), 1, 3);  // the screen changes two words and returns
  EXPECT_EQ(r.fatalCode(), -1);
  EXPECT_EQ(r.vm().currentScenario, 5);
  EXPECT_EQ(r.vm().currentLabel, 7);
  EXPECT_EQ(r.vm().frameDepth, 0);
  EXPECT_EQ(r.word(1), 1);  // the screen's assignments are gone with the restore
  EXPECT_EQ(r.word(2), 2);
  // The screen set w[1] to 99 and w[6] to 5; both are back to their values from the moment the
  // screen opened.
  EXPECT_EQ(r.word(6), 0);
  // resume_to_mark is set so that the block runs again up to label 7 without repeating its
  // assignments, as the last step shows.
  EXPECT_TRUE(r.vm().resume_to_mark);
  EXPECT_TRUE(r.vm().blockChanged);
  EXPECT_TRUE(r.vm().voicePending);
  EXPECT_EQ(r.vm().extrasMode, 0);
  runInterpreter(r.e(), 1);  // w[2] = 2 again, suppressed while resuming, then the end
  EXPECT_EQ(r.fatalCode(), -1);
}

TEST(SystemScreens, TheLastSlotCanBeTakenButACallFromThereIsFatal) {
  VmRig r;
  writeGame(r, "screens_full",
            {kScreen, kScreen, kScreen, "label 0\n  call 0, 0\n", kScreen, "label 0\n  end\n"});
  ASSERT_EQ(enterBlock(r.e(), 5, 0), 1);
  // With the depth forced to 9, the screen's frame makes it 10, the slot the test name calls the
  // last. The screen's call then reports fatal code 9 and pushes nothing.
  r.vm().frameDepth = 9;
  ASSERT_EQ(openSystemScreen(r.e(), kSaveScreenBlock), 1);
  EXPECT_EQ(r.vm().frameDepth, 10);
  EXPECT_EQ(r.fatalCode(), -1);
  runInterpreter(r.e(), 0);
  EXPECT_EQ(r.fatalCode(), 9);
  EXPECT_EQ(r.vm().frameDepth, 10);
}

}  // namespace
}  // namespace pendrelo
