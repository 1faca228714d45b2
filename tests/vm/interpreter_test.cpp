/*
 * Runs assembled scenario source through the interpreter in a VmRig and checks the scenario words,
 * VM state and shell state it leaves. Each test loads a block, sometimes under a given block
 * number, runs it until it ends or hits a fatal error, and reads words back with r.word. The tests
 * cover assignments and control flow, frames and their ten-slot limit, block entry and its effects
 * on the log and seen flags, fatal codes 8 and 9, several commands, and the glyph cache bound
 * under a fuzz seed.
 */
#include "vm/interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/sjis.h"
#include "support/paths.h"
#include "text/glyph.h"
#include "text/log_store.h"
#include "vm/call_stack.h"
#include "vm/opcode_table.h"
#include "vm/system_screen.h"
#include "vm/words.h"
#include "vm_rig.h"

namespace pendrelo {
namespace {

using testing::VmRig;

TEST(Interpreter, AssignmentsEvaluateInfixExpressions) {
  VmRig r;
  r.load(R"(
label 0
  w[1] = 2 + 3 * 4
  w[2].0x00F0 = w[1] - 10
  w[3].0x000F = 0 - 1        ; negative: stored as 0
  w[4] = 0 - 1               ; whole word: the pattern
  w[5] = query_20            ; a command's value
  end
)");
  r.run();
  EXPECT_EQ(r.word(1), 14);
  // 14 - 10 = 4 lands in the bits of mask 0x00F0 as 0x0040.
  EXPECT_EQ(r.word(2), 0x0040);
  EXPECT_EQ(r.word(3), 0);
  EXPECT_EQ(r.word(4), 0xFFFF);
  EXPECT_EQ(r.word(5), 1);
  EXPECT_EQ(r.fatalCode(), -1);
}

TEST(Interpreter, SwitchTakesTheFirstMatchingCaseOrTheDefault) {
  struct Case {
    uint16_t value;
    const char* cases;
    uint16_t result;
  };
  const Case cases[] = {
      {1, ", 0 @a, 1 @b, any @c", 2},
      {5, ", 0 @a, 1 @b, any @c", 3},
      {1, ", any @a, 1 @b", 1},  // 0xFF first always wins
      {1, "", 9},                // no cases: the default
      {7, ", 0 @a, 1 @b", 9},
  };
  // Value 5 matches neither 0 nor 1 and falls to any, while 7 with no any case falls to the
  // default.
  for (const Case& c : cases) {
    VmRig r;
    r.vm().scenarioWords[3] = c.value;
    r.load(std::string("label 0\n  switch w[3].0x00FF default @d") + c.cases + R"(
@a:
  w[1] = 1
  end
@b:
  w[1] = 2
  end
@c:
  w[1] = 3
  end
@d:
  w[1] = 9
  end
)");
    r.run();
    EXPECT_EQ(r.word(1), c.result) << c.cases;
  }
}

TEST(Interpreter, ConditionalJumpSkipsExactlyTheTargetWhenTrue) {
  for (uint16_t v : {0, 1}) {
    VmRig r;
    r.vm().scenarioWords[3] = v;
    r.load(R"(
label 0
  unless w[3] jump @zero
  w[1] = 11
  end
@zero:
  w[1] = 22
  end
)");
    r.run();
    // unless jumps only when the expression is 0: v = 0 reaches @zero, and v = 1 falls through.
    EXPECT_EQ(r.word(1), v ? 11 : 22);
  }
}

TEST(Interpreter, CallsReturnToTheirReturnLabel) {
  VmRig r;
  r.load(R"(
label 0
  call 10, 11
  w[9] = 99        ; skipped: the return goes to label 11
label 11
  w[2] = w[1] + 1
  goto 12
  w[9] = 98
label 10
  w[1] = 5
  return
label 12
  w[3] = 7
  end
)");
  // Label 10 sets w[1] = 5, return resumes at label 11 instead of after the call, and goto 12
  // skips the second w[9] line.
  r.run();
  EXPECT_EQ(r.word(1), 5);
  EXPECT_EQ(r.word(2), 6);
  EXPECT_EQ(r.word(3), 7);
  EXPECT_EQ(r.word(9), 0);
  EXPECT_EQ(r.vm().frameDepth, 0);
  EXPECT_EQ(r.vm().currentLabel, 12);
  EXPECT_EQ(r.fatalCode(), -1);
}

TEST(Interpreter, EnteringABlockDropsTheFramesAndMarksItSeen) {
  VmRig r;
  r.load(R"(
label 0
  unless w[1] == 0 jump @again
  w[1] = 1
  call 10, 0
label 10
  enter 48
@again:
  w[2] = w[2] + 1
  end
)",
         48);
  // On the first pass w[1] is 0, so the code sets it to 1, calls label 10 and runs enter 48. w[2]
  // ends at 1, so @again ran once, and the frame the call pushed is dropped.
  r.run();
  EXPECT_EQ(r.word(2), 1);
  EXPECT_EQ(r.vm().frameDepth, 0);
  EXPECT_EQ(r.word(64), 1);  // block 48 seen
  EXPECT_TRUE(r.e().st.shell.inGame);
}

// Entering a block records the page on screen in the log once: the next message's commit finds
// the page store empty.
TEST(Interpreter, EnteringABlockCommitsThePageOnce) {
  VmRig r;
  PageStore& page = r.e().st.text.pageStore;
  std::string line = sjis::fromUtf8("前の頁");
  std::copy(line.begin(), line.end(), page.lines[0].begin());
  page.current = 1;
  r.e().st.text.page_lines = 1;
  r.load("label 0\n  unless w[1] == 0 jump @done\n  w[1] = 1\n  enter 48\n@done:\n  end\n", 48);
  r.run();
  const LogStore& log = r.e().st.text.log;
  ASSERT_EQ(log.log_write, 1);
  EXPECT_EQ(std::string(log.logText[0].data()), line);
  commitPage(r.e());
  EXPECT_EQ(log.log_write, 1);
}

TEST(Interpreter, EndOfPlayThroughSetsTheMainMenuReturnTarget) {
  VmRig r;
  r.vm().scenarioWords[241] = 0xFE3F;  // target bits 6–8 clear, every other bit set
  r.load("label 0\n  w[241].0x01C0 = 4\n  end\n  w[1] = 1\n", 624);
  r.run();
  // The assignment puts 4 into bits 6–8, yet they end up holding 1 (0x040), so ending block 624
  // rewrites the field and keeps every other bit. The line after end never runs, and the run state
  // stays kRunning.
  EXPECT_EQ(r.word(241), 0xFE3F | 0x040);
  EXPECT_EQ(r.word(100), 1);  // block 624 seen
  EXPECT_EQ(r.word(1), 0);
  EXPECT_EQ(r.e().st.shell.runState, kRunning);
}

TEST(Interpreter, FatalPaths) {
  struct Case {
    const char* source;
    int code;
  };
  const Case cases[] = {
      {"label 0\n  return\n", 8},
      {"label 0\n  bytes 0x02\n", 9},  // unknown control byte
      {"label 0\n  w[1] = 1\n", 9},    // pc reaches the string area
      {"label 0\n  invalid_125\n", 9},
      {"label 0\n  op_239\n", 9},
      {"label 0\n  w[1] = 5 % w[2]\n  end\n", 9},  // modulo by zero
      {"label 0\n  call 0, 0\n", 9},               // recursion up to the tenth frame
  };
  for (const Case& c : cases) {
    VmRig r;
    r.load(c.source);
    r.run();
    // A return with no frame gives 8, and every other path gives 9; each leaves the run state at
    // kEnding.
    EXPECT_EQ(r.fatalCode(), c.code) << c.source;
    EXPECT_EQ(r.e().st.shell.runState, kEnding);
  }
}

TEST(Interpreter, TheTenthFrameIsStoredAndFatal) {
  VmRig r;
  r.load("label 0\n  call 0, 7\n");
  r.run();
  // call 0, 7 calls label 0 each time it runs. All ten slots are filled, with return label 7 in
  // each, before the run stops with a fatal error.
  EXPECT_EQ(r.vm().frameDepth, 10);
  for (int i = 0; i < kFrameSlots; ++i) EXPECT_EQ(r.vm().frameReturnLabel[size_t(i)], 7);
}

TEST(Interpreter, NothingIsStoredPastTheTenSlots) {
  VmRig r;
  r.vm().frameDepth = kFrameSlots;  // a system screen took the last slot
  auto before = r.vm().frameBlock;
  // With frameDepth already at kFrameSlots, the store is refused: it returns false, frameBlock is
  // unchanged and the fatal code is 9.
  EXPECT_FALSE(storeFrame(r.e(), 3, 4, 5));
  EXPECT_EQ(r.vm().frameBlock, before);
  EXPECT_EQ(r.fatalCode(), 9);
}

TEST(Interpreter, LabelsPassedMoveTheCurrentLabel) {
  VmRig r;
  r.load("label 0\n  w[1] = 1\nlabel 40\n  w[2] = 2\nlabel 41\n  end\n");
  r.run();
  EXPECT_EQ(r.vm().currentLabel, 41);
}

// Every command of the table now has its handler, so a scenario never falls into the
// operand-skipping fallback.
TEST(Interpreter, EveryCommandHasAHandler) {
  for (size_t op = 0; op < opcodeTable().size(); ++op)
    EXPECT_NE(opcodeTable()[op].handler, nullptr) << "opcode " << op;
}

TEST(Interpreter, ResumingSuppressesAssignmentsAndQueriesAnswerZero) {
  VmRig r;
  r.vm().resume_to_mark = true;
  // With resume_to_mark set, w[1] and the query's target stay 0, but the field assignment to
  // w[247] still stores its bit.
  r.load("label 0\n  w[1] = 3\n  w[15] = query_92\n  w[247].0x0040 = 1\n  end\n");
  r.run();
  EXPECT_EQ(r.word(1), 0);
  EXPECT_EQ(r.word(15), 0);
  EXPECT_EQ(r.word(247), 0x0040);
}

TEST(Commands, SceneTitleVoiceRandomAndQuake) {
  VmRig r;
  r.load(R"(
label 0
  scene_title "第三話", 12
  voice 2891, 0
  w[1] = random 1
  w[2] = random 0
  quake_start
  end
)");
  r.run();
  EXPECT_EQ(r.vm().sceneTitle, sjis::fromUtf8("第三話"));
  EXPECT_EQ(r.vm().sceneDay, 12);
  EXPECT_EQ(r.vm().lastVoice, 2891);
  EXPECT_TRUE(r.vm().voicePending);
  // random 1 and random 0 both yield 0 here.
  EXPECT_EQ(r.word(1), 0);
  EXPECT_EQ(r.word(2), 0);
  EXPECT_EQ(r.e().st.shell.quakeState, 1);
}

TEST(Commands, SceneTitleIsKeptOnTheSaveScreenAndForAnEmptyTitle) {
  for (int block : {3, 5}) {
    VmRig r;
    r.vm().sceneTitle = "old";
    // In block 3 neither call changes the title. In block 5 the empty title leaves "old", and the
    // second call sets "new".
    r.load("label 0\n  scene_title \"\", 1\n  scene_title \"new\", 2\n  end\n", block);
    r.run();
    EXPECT_EQ(r.vm().sceneTitle, block == 3 ? "old" : "new");
  }
}

// Found by fuzzing: messages of many "#3" codes doubled the text size until one glyph took
// hundreds of megabytes, and the cache kept hundreds of them. The size stops at the largest
// text size and the cache at its byte bound.
TEST(Interpreter, EnlargedTextStaysWithinTheGlyphCachesBound) {
  std::ifstream in(testing::sourceDir() + "/fuzz/seeds/interpreter/enlarged-text",
                   std::ios::binary);
  ASSERT_TRUE(in);
  const std::vector<uint8_t> block{std::istreambuf_iterator<char>(in), {}};
  for (int antiAlias : {0, 1}) {
    VmRig r;
    r.e().options.runMs = 20000;  // as the fuzz target runs it
    setTextAntiAlias(r.e().st.text, antiAlias);
    r.install(block);
    // Runs 4096 steps under each anti-alias setting, because the scale multiplies every glyph
    // height checked below.
    runInterpreterSteps(r.e(), 0, 4096);
    const TextState& text = r.e().st.text;
    EXPECT_LE(glyphCacheBytes(text), kGlyphCacheBytes) << antiAlias;
    // The tallest font height left in the cache is bounded below by 24 and above by
    // kLargestTextSize, each multiplied by the anti-alias scale.
    int largest = 0;
    for (const GlyphCacheEntry& entry : text.glyphCache)
      largest = std::max(largest, entry.font.height);
    EXPECT_GT(largest, 24 * antiAliasScale(text)) << antiAlias;  // the enlarged text was drawn
    EXPECT_LE(largest, kLargestTextSize * antiAliasScale(text)) << antiAlias;
  }
}

TEST(SystemScreens, OpeningTheCurrentBlockDoesNothing) {
  VmRig r;
  r.load("label 0\n  end\n", kSaveScreenBlock);
  // Opening the block that is already loaded answers 0 and pushes no frame.
  EXPECT_EQ(openSystemScreen(r.e(), kSaveScreenBlock), 0);
  EXPECT_EQ(r.vm().frameDepth, 0);
}

}  // namespace
}  // namespace pendrelo
