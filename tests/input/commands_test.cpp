// The input commands of the command table run through the interpreter over small blocks.
#include <gtest/gtest.h>

#include "base/le.h"
#include "input_fixture.h"
#include "vm/assembler.h"
#include "vm/block.h"
#include "vm/interpreter.h"

namespace pendrelo {
namespace {

using testing::InputEngine;

// Assembles the source into a block, installs it under number (5 unless given) and runs the
// interpreter from 0. The assert macros return from run at the first failure, so a source that
// fails to assemble never reaches the interpreter.
struct Rig : InputEngine {
  explicit Rig(const std::string& script = "") : InputEngine(script) {}
  void run(std::string_view source, int number = 5) {
    AssembledBlock block;
    std::string error;
    ASSERT_TRUE(assembleBlock(source, block, error)) << error;
    ASSERT_TRUE(installBlock(e(), block.bytes, number));
    runInterpreter(e(), 0);
  }
  // Reads scenario word k, the place where the blocks' w[k] assignments store.
  int word(int k) { return e().st.vm.scenarioWords[static_cast<size_t>(k)]; }
};

// click_wait_arrows 1 jumps to label 1 on the arrows that branch, which leaves word 1 at 2.
// Otherwise word 1 becomes 1 and the block ends.
constexpr const char* kArrowBlock = R"(block 5
label 0
  click_wait_arrows 1
  w[1] = 1
  end
label 1
  w[1] = 2
  end
)";

TEST(InputCommands, ArrowWaitJumpsOnLeftAndUpOnly) {
  struct Row {
    const char* key;
    int mark;
  } rows[] = {{"Left", 2}, {"Up", 2}, {"Right", 1}, {"Down", 1}};
  // Left and Up take the jump, while Right and Down fall through.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    Rig r(std::string("100 down ") + row.key + "\n120 up " + row.key + "\n");
    r.run(kArrowBlock);
    EXPECT_EQ(r.word(1), row.mark);
  }
}

TEST(InputCommands, TimedWaitsKeepTheirGuards) {
  struct Row {
    bool resume, skipRequest, fastForward;
    int value;
    uint32_t least;
  } rows[] = {{false, false, false, 1, 1500},
              {true, false, false, 0, 0},
              {false, true, false, 1, 0},
              {false, false, true, 1, 0}};
  // wait 15 lasts 1500 ms and yields 1 on its own. Resuming to a mark yields 0 at once, and a skip
  // request or fast-forward yields 1 at once.
  for (const Row& row : rows) {
    Rig r;
    r.e().st.vm.resume_to_mark = row.resume;
    r.e().st.shell.skipRequest = row.skipRequest;
    r.e().st.vm.fast_forward = row.fastForward ? 1 : 0;
    r.run("block 5\nlabel 0\n  w[1] = wait 15\n  end\n");
    EXPECT_EQ(r.word(1), row.value);
    EXPECT_GE(r.now(), row.least);
    EXPECT_LT(r.now(), row.least + 100);
  }
}

TEST(InputCommands, ButtonCommandsFillTheRecords) {
  Rig r;
  // Button 4's third value after its first two arguments, 30, becomes rectW, and its last value,
  // 50, becomes srcY.
  r.run(R"(block 5
label 0
  button 4, 1, 10, 20, 30, 40, 50
  slider 6, 1, 100, 300, 200, 20, 40, 0, 100
  w[1] = slider_value 6
  w[2] = slider_value 4
  volume_slider 6, 2
  w[3] = button_hint_only 100, 0, 0, 0, 0
  w[4] = button_hint_only 4, 0, 0, 0, 0
  button_marker 7, 3, 0, 55
  end
)");
  const InputState& in = r.in();
  EXPECT_EQ(in.buttons[4].type, kButtonPicture);
  EXPECT_EQ(in.buttons[4].rectW, 30);
  EXPECT_EQ(in.buttons[4].srcY, 50);
  EXPECT_EQ(in.buttons[4].flags, kButtonHintOnly);
  // slider_value gives the slider's 40 and 0 for a picture button. button_hint_only answers 0 for
  // index 100 and 1 for button 4, whose flag it sets.
  EXPECT_EQ(r.word(1), 40);
  EXPECT_EQ(r.word(2), 0);
  EXPECT_EQ(in.sliders[6].channel, 2);
  EXPECT_EQ(r.word(3), 0);
  EXPECT_EQ(r.word(4), 1);
  EXPECT_EQ(in.thumbnails[7].index, 3);
  EXPECT_EQ(in.thumbnails[99].index, -100);
  EXPECT_EQ(in.thumbnails[99].y, 55);
}

TEST(InputCommands, FastForwardStopResumesAfterTheNextAnsweredChoice) {
  // Down selects the first of the two appended lines, and Return answers 0.
  Rig r("300 down Down\n320 up Down\n400 down Return\n420 up Return\n");
  // Fast-forward is on and music enabled before the block runs. The stop saves bgm 1 and sets it
  // to 0, and after the answered choice fast-forward is 1 again.
  r.e().st.vm.fast_forward = 1;
  r.e().st.persist.config.bgm = 1;
  r.run(R"(block 5
label 0
  fast_forward_stop
  w[2] = query_20
  append_text "a"
  append_text "b"
  w[1] = choice 2, 0, 0, 0, ""
  end
)");
  EXPECT_EQ(r.word(2), 1);  // ran while the fast-forward was stopped
  EXPECT_EQ(r.word(1), 0);
  EXPECT_FALSE(r.in().fastForwardResume);
  EXPECT_EQ(r.e().st.vm.fast_forward, 1);  // word 15 bit 0 clear: the first mode
  EXPECT_EQ(r.e().st.persist.config.bgm, 0);
  EXPECT_EQ(r.e().st.vm.fastForwardSavedBgm, 1);
}

// A right click at block 6's input wait skips the waits after it (value 0 at once); opcode 194
// clears the state again.
TEST(InputCommands, ACancelInBlockSixSkipsItsRemainingWaits) {
  // The right click at 100 ms answers the first wait with 1 and makes the second wait return 0
  // without input. The message window reads as hidden for this test.
  Rig r("100 rclick 400 300\n5000 click 400 300\n9000 click 400 300\n");
  r.e().st.input.hooks.messageWindowVisible = [](Engine&) { return false; };
  r.run(R"(block 6
label 0
  w[1] = click_wait
  w[2] = click_wait
  w[3] = 1
  fast_forward_stop
  w[4] = click_wait
  end
)",
        6);
  EXPECT_EQ(r.word(1), 1);
  EXPECT_EQ(r.word(2), 0);
  EXPECT_EQ(r.word(3), 1);
  // After fast_forward_stop, the third wait waits again and takes the click at 5000 ms.
  EXPECT_EQ(r.word(4), 1);
  EXPECT_GE(r.now(), 5000u);  // the wait after opcode 194 waited for the click
  EXPECT_LT(r.now(), 9000u);
}

// Stopping the fast-forward empties the read-back log; every show (3, 4, 5) clears the marks it
// leaves.
TEST(InputCommands, FastForwardStopClearsTheLogAndEveryShowClearsItsMarks) {
  // Each pass stops the fast-forward over a log holding one line, then shows appended text with
  // one of the three show commands.
  for (const char* show : {"show", "show_nowait", "show_instant"}) {
    SCOPED_TRACE(show);
    Rig r("100 click 400 300\n");
    r.e().st.vm.fast_forward = 1;
    LogStore& log = r.e().st.text.log;
    log.logLine[0] = true;
    log.logText[0][0] = 'a';
    log.log_write = 1;
    // Stopping empties the log and sets both fastForwardResume and pageMark.
    r.run(std::string("block 5\nlabel 0\n  fast_forward_stop\n  end\n"));
    EXPECT_EQ(log.log_write, 0);
    EXPECT_FALSE(log.logLine[0]);
    EXPECT_TRUE(r.in().fastForwardResume);
    EXPECT_TRUE(r.in().pageMark);
    // The show clears both flags again, whichever of the three show commands is used.
    r.run(std::string("block 5\nlabel 0\n  append_text \"a\"\n  ") + show + "\n  end\n");
    EXPECT_FALSE(r.in().fastForwardResume);
    EXPECT_FALSE(r.in().pageMark);
  }
}

TEST(InputCommands, QuitConfirmationSetsTheRunState) {
  // The scripted answer yes moves the run state to kEnding. Answer no leaves it running, and the
  // block goes on to set word 1.
  Rig yes("answer yes\n");
  yes.run("block 5\nlabel 0\n  quit_confirm\n  w[1] = 1\n  end\n");
  EXPECT_EQ(yes.e().st.shell.runState, kEnding);
  EXPECT_TRUE(yes.e().st.shell.exitConfirmed);
  Rig no("answer no\n");
  no.run("block 5\nlabel 0\n  quit_confirm\n  w[1] = 1\n  end\n");
  EXPECT_EQ(no.e().st.shell.runState, kRunning);
  EXPECT_EQ(no.word(1), 1);
}

}  // namespace
}  // namespace pendrelo
