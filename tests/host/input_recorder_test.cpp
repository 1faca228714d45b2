// The recorder's lines: each message the window receives is written as a line of the input
// script that parses back to that very message, so a replay hears what the player's window did.
#include "host/input_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/input_script.h"

namespace pendrelo::host {
namespace {

Message msg(MsgKind kind, int32_t code = 0, int32_t x = 0, int32_t y = 0, int32_t param = 0) {
  Message m;
  m.kind = kind;
  m.code = code;
  m.x = x;
  m.y = y;
  m.param = param;
  return m;
}

TEST(InputRecorder, EachMessageBecomesALineThatParsesBackToIt) {
  struct Case {
    Message m;
    const char* line;
  } cases[] = {
      {msg(MsgKind::KeyDown, vk::kReturn), "7 down Return"},
      {msg(MsgKind::KeyDown, vk::kReturn, 0, 0, 1), "7 down Return repeat"},
      {msg(MsgKind::KeyUp, vk::kF1 + 11), "7 up F12"},
      {msg(MsgKind::KeyDown, vk::kNumpad0 + 3), "7 down Numpad3"},
      {msg(MsgKind::KeyDown, 'Q'), "7 down Q"},
      {msg(MsgKind::KeyDown, 0x2D), "7 down Insert"},
      {msg(MsgKind::SysKeyDown, vk::kF4), "7 down Alt+F4"},
      // Alt itself and F10 (the pad's Start) are system keys without anything held.
      {msg(MsgKind::SysKeyDown, vk::kMenu), "7 down Alt+Alt"},
      {msg(MsgKind::SysKeyUp, vk::kF10), "7 up Alt+F10"},
      {msg(MsgKind::MouseMove, 0, 10, 20), "7 move 10 20"},
      {msg(MsgKind::LButtonDown, 0, 10, 20), "7 press 10 20"},
      {msg(MsgKind::LButtonUp, 0, -3, 599), "7 release -3 599"},
      {msg(MsgKind::RButtonDown, 0, 1, 2), "7 press 1 2 right"},
      {msg(MsgKind::RButtonUp, 0, 1, 2), "7 release 1 2 right"},
      {msg(MsgKind::MouseWheel, -240, 5, 6), "7 wheel -2 5 6"},
      {msg(MsgKind::Close), "7 close"},
      {msg(MsgKind::SizeMinimised), "7 minimise"},
      {msg(MsgKind::SizeMaximised), "7 maximise"},
      {msg(MsgKind::SizeRestored), "7 restored"},
      {msg(MsgKind::Move, 0, -8, 30), "7 moved -8 30"},
      {msg(MsgKind::Command, 40155), "7 menu 40155"},
      {msg(MsgKind::Session, 7), "7 session lock"},
  };
  for (const Case& c : cases) {
    InputRecorder recorder(0, {800, 600});
    const std::string line = recorder.lineFor(7, c.m);
    EXPECT_EQ(line, c.line);
    InputScript parsed;
    std::string error;
    ASSERT_TRUE(parseInputScript(line, parsed, error)) << line << ": " << error;
    ASSERT_FALSE(parsed.events.empty()) << line;
    // Presses carry a move to their point first; the message itself comes last.
    const ScriptEvent& ev = parsed.events.back();
    EXPECT_EQ(ev.time, 7u) << line;
    EXPECT_EQ(ev.message.kind, c.m.kind) << line;
    EXPECT_EQ(ev.message.code, c.m.code) << line;
    EXPECT_EQ(ev.message.param, c.m.param) << line;
    EXPECT_EQ(ev.message.x, c.m.x) << line;
    EXPECT_EQ(ev.message.y, c.m.y) << line;
  }
}

// What no line can carry, and what the engine never hears from the player, is left out.
TEST(InputRecorder, MessagesWithoutALineAreLeftOut) {
  const Message none[] = {
      msg(MsgKind::KeyDown, 0xE5),         // a key without a name
      msg(MsgKind::MouseWheel, 60, 1, 1),  // half a notch
      msg(MsgKind::Paint),
      msg(MsgKind::Timer, 1),
      msg(MsgKind::Destroy),
      msg(MsgKind::Session, 3),
      msg(MsgKind::Activate),  // without the application's activation before it
  };
  for (const Message& m : none) {
    InputRecorder recorder(0, {800, 600});
    EXPECT_EQ(recorder.lineFor(7, m), "") << static_cast<int>(m.kind);
  }
}

// A window hears activation, deactivation and a restore from the task bar as groups of
// messages; one line stands for each group, and a group cut short ends it.
TEST(InputRecorder, GroupsOfMessagesBecomeOneLine) {
  InputRecorder recorder(0, {800, 600});
  const std::vector<std::pair<Message, std::string>> steps = {
      {msg(MsgKind::AppDeactivate), "9 deactivate"},
      {msg(MsgKind::Deactivate), ""},
      {msg(MsgKind::KillFocus), ""},
      {msg(MsgKind::AppActivate), "9 activate"},
      {msg(MsgKind::Activate), ""},
      {msg(MsgKind::QueryOpen), "9 restore"},
      {msg(MsgKind::SizeRestored), ""},
      {msg(MsgKind::QueryOpen), "9 restore"},
      {msg(MsgKind::Close), "9 close"},
      {msg(MsgKind::SizeRestored), "9 restored"},
  };
  for (const auto& [m, line] : steps) EXPECT_EQ(recorder.lineFor(9, m), line);
}

TEST(InputRecorder, ScriptStartsWithTheClockScreenAndBoxRuleAndKeepsAnswersAndText) {
  InputRecorder recorder(1767225600, {1366, 768});
  recorder.append(recorder.lineFor(5, msg(MsgKind::MouseMove, 0, 1, 2)));
  recorder.append(InputRecorder::answerLine(Answer::No));
  recorder.append(InputRecorder::textLine(6, "ナギ\n#1"));
  recorder.append(InputRecorder::answerLine(Answer::Ok));
  InputScript parsed;
  std::string error;
  ASSERT_TRUE(parseInputScript(recorder.script(), parsed, error)) << error;
  EXPECT_EQ(parsed.wallClock, 1767225600);
  EXPECT_TRUE(parsed.boxesFromInput);
  EXPECT_EQ(parsed.screenWidth, 1366);
  EXPECT_EQ(parsed.screenHeight, 768);
  EXPECT_EQ(parsed.answers, (std::deque<std::string>{"no", "ok"}));
  ASSERT_EQ(parsed.events.size(), 2u);
  // A new line or '#' would cut the text short: they are typed as spaces.
  EXPECT_EQ(parsed.events[1].kind, ScriptEvent::Kind::Text);
  EXPECT_EQ(parsed.events[1].path, "ナギ 1");
  EXPECT_EQ(InputRecorder::answerLine(Answer::Yes), "answer yes");
}

}  // namespace
}  // namespace pendrelo::host
