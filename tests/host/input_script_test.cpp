// The headless host's input-script parser: every line kind becomes the messages a real window
// would receive, and a bad line is refused with its number.
#include "host/headless/input_script.h"

#include "host/headless/headless_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pendrelo::host {
namespace {

std::vector<MsgKind> kindsOf(const InputScript& s) {
  std::vector<MsgKind> kinds;
  for (const ScriptEvent& ev : s.events)
    if (ev.kind == ScriptEvent::Kind::Message) kinds.push_back(ev.message.kind);
  return kinds;
}

TEST(InputScript, EveryLineKindBecomesItsMessages) {
  struct Case {
    const char* line;
    std::vector<MsgKind> kinds;
    int32_t code;  // of the last message
  } cases[] = {
      {"5 click 400 300", {MsgKind::MouseMove, MsgKind::LButtonDown, MsgKind::LButtonUp}, 0},
      {"5 rclick 1 2", {MsgKind::MouseMove, MsgKind::RButtonDown, MsgKind::RButtonUp}, 0},
      {"5 press 10 20 right", {MsgKind::MouseMove, MsgKind::RButtonDown}, 0},
      {"5 release 30 20", {MsgKind::MouseMove, MsgKind::LButtonUp}, 0},
      {"5 move 10 20", {MsgKind::MouseMove}, 0},
      {"5 down Return", {MsgKind::KeyDown}, vk::kReturn},
      {"5 up Numpad3", {MsgKind::KeyUp}, vk::kNumpad0 + 3},
      {"5 down Alt+F4", {MsgKind::SysKeyDown}, vk::kF4},
      {"5 wheel -1", {MsgKind::MouseWheel}, -120},
      {"5 close", {MsgKind::Close}, 0},
      {"5 minimise", {MsgKind::SizeMinimised}, 0},
      {"5 restore", {MsgKind::QueryOpen, MsgKind::SizeRestored}, 0},
      {"5 maximise", {MsgKind::SizeMaximised}, 0},
      {"5 deactivate", {MsgKind::AppDeactivate, MsgKind::Deactivate, MsgKind::KillFocus}, 0},
      {"5 activate", {MsgKind::AppActivate, MsgKind::Activate}, 0},
      {"5 session lock", {MsgKind::Session}, 7},
      {"5 session connect", {MsgKind::Session}, 1},
      {"5 down Alt+Return", {MsgKind::SysKeyDown}, vk::kReturn},
      {"5 down PrintScreen", {MsgKind::KeyDown}, vk::kSnapshot},
      // Pad buttons are the keys they stand for; Start is F10, the system key of the menu bar.
      {"5 pad A down", {MsgKind::KeyDown}, vk::kReturn},
      {"5 pad RB up", {MsgKind::KeyUp}, vk::kControl},
      {"5 pad LB down", {MsgKind::KeyDown}, vk::kPrior},
      {"5 pad Left down", {MsgKind::KeyDown}, vk::kLeft},
      {"5 pad Start down", {MsgKind::SysKeyDown}, vk::kF10},
      {"5 pad Back up", {MsgKind::KeyUp}, vk::kEscape},
      {"5 pad B down", {MsgKind::RButtonDown}, 0},
      // Lines that recorded sessions write.
      {"5 restored", {MsgKind::SizeRestored}, 0},
      {"5 moved -8 30", {MsgKind::Move}, 0},
      {"5 down Delete", {MsgKind::KeyDown}, 0x2E},
      {"5 wheel 2 10 20", {MsgKind::MouseWheel}, 240},
      {"5 shot out/a.png  # a comment", {}, 0},
      {"# only a comment", {}, 0},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(parseInputScript(c.line, s, error)) << c.line << ": " << error;
    EXPECT_EQ(kindsOf(s), c.kinds) << c.line;
    if (!c.kinds.empty()) {
      EXPECT_EQ(s.events.back().message.code, c.code) << c.line;
    }
  }
}

// The B button's right click lands where the pointer went last, on whatever line that was.
TEST(InputScript, PadRightClickLandsAtTheLastPointer) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(parseInputScript("5 click 40 50\n6 pad B down\n7 move 7 8\n8 pad B up\n", s, error))
      << error;
  ASSERT_EQ(s.events.size(), 6u);
  EXPECT_EQ(s.events[3].message.kind, MsgKind::RButtonDown);
  EXPECT_EQ(s.events[3].message.x, 40);
  EXPECT_EQ(s.events[3].message.y, 50);
  EXPECT_EQ(s.events[5].message.kind, MsgKind::RButtonUp);
  EXPECT_EQ(s.events[5].message.x, 7);
  EXPECT_EQ(s.events[5].message.y, 8);
}

TEST(InputScript, ShotsDumpsAndAnswersKeepTheirOrder) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(parseInputScript(
      "answer no\n10 shot a.png\n20 dump b.json\n30 answer ok\n40 text ナギ  と ミオ\n", s, error))
      << error;
  ASSERT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.events[0].kind, ScriptEvent::Kind::Shot);
  EXPECT_EQ(s.events[0].path, "a.png");
  EXPECT_EQ(s.events[1].kind, ScriptEvent::Kind::Dump);
  EXPECT_EQ(s.events[1].time, 20u);
  // Typed text: the words after "text", joined by single spaces.
  EXPECT_EQ(s.events[2].kind, ScriptEvent::Kind::Text);
  EXPECT_EQ(s.events[2].path, "ナギ と ミオ");
  // An untimed answer is queued at once; a timed one waits for its time.
  EXPECT_EQ(s.answers, (std::deque<std::string>{"no"}));
  ASSERT_EQ(s.timedAnswers.size(), 1u);
  EXPECT_EQ(s.timedAnswers[0].time, 30u);
  EXPECT_EQ(s.timedAnswers[0].word, "ok");
}

TEST(InputScript, BadLinesAreRefusedWithTheirNumber) {
  const char* bad[] = {
      "click 1 2",             // no time
      "-5 click 1 2",          // negative time
      "5",                     // no event
      "5 jump",                // unknown event
      "5 click 1",             // half a point
      "5 down Hyper",          // unknown key
      "5 wheel up",            // notches are a number
      "5 shot",                // no file name
      "5 session nap",         // lock, unlock, connect or disconnect
      "5 text",                // nothing to type
      "answer maybe",          // yes, no or ok
      "10 move 1 1\n5 close",  // times must rise
      "5 pad Z down",          // unknown pad button
      "5 pad A",               // down or up
      "5 moved 1",             // half a point
      "5 wheel -1 7",          // half a point
      "boxes maybe",           // only "boxes input"
      "screen 0 600",          // a screen has a size
  };
  for (const char* text : bad) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(parseInputScript(text, s, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  InputScript s;
  std::string error;
  EXPECT_FALSE(parseInputScript("1 close\n2 close\n3 fly\n", s, error));
  EXPECT_EQ(error.rfind("3:", 0), 0u) << error;
}

// Without "boxes input" an unanswered game box takes its first button at once; with it the box
// waits for the clicks and keys that follow, as it did for the player who was recorded.
TEST(InputScript, BoxesInputLeavesTheGameBoxToTheInput) {
  for (bool fromInput : {false, true}) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(parseInputScript(fromInput ? "boxes input\n" : "", s, error)) << error;
    EXPECT_EQ(s.boxesFromInput, fromInput);
    HeadlessHost host(std::move(s), "");
    std::string word = "unset";
    EXPECT_EQ(host.scriptedBoxAnswer(word), !fromInput);
  }
}

}  // namespace
}  // namespace pendrelo::host
