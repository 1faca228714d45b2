/*
 * Turns window messages into input-script lines, each a time followed by words. lineFor first
 * checks whether the message is the next expected follower of a group begun by AppActivate,
 * AppDeactivate or QueryOpen. Such followers write nothing, and any other message ends the group.
 * A group opener sets its followers and writes one line. Every other message goes through
 * singleLine, which names keys, pointer, wheel, window, menu and session messages and gives an
 * empty string for the rest. The constructor writes the header lines.
 */
#include "host/input_recorder.h"

#include <string>

#include "host/headless/input_script.h"

namespace pendrelo::host {
namespace {

constexpr int32_t kWheelNotch = 120;

// For example, at(1500, "close") gives "1500 close".
std::string at(uint32_t time, const std::string& rest) {
  return std::to_string(time) + " " + rest;
}

std::string point(const Message& m) {
  return std::to_string(m.x) + " " + std::to_string(m.y);
}

// A key with no script name gives no line. A SysKeyDown with param 1 reads "down Alt+<name>
// repeat"; up lines never carry "repeat".
std::string keyLine(const Message& m) {
  const std::string name = keyNameOf(m.code);
  if (name.empty()) return {};
  const bool down = m.kind == MsgKind::KeyDown || m.kind == MsgKind::SysKeyDown;
  const bool system = m.kind == MsgKind::SysKeyDown || m.kind == MsgKind::SysKeyUp;
  std::string line = std::string(down ? "down " : "up ") + (system ? "Alt+" : "") + name;
  if (down && m.param != 0) line += " repeat";
  return line;
}

// Only these four session codes have words; any other code writes no line.
const char* sessionWord(int32_t code) {
  switch (code) {
    case 1:
      return "connect";
    case 2:
      return "disconnect";
    case 7:
      return "lock";
    case 8:
      return "unlock";
    default:
      return nullptr;
  }
}

// The line of a message that stands alone (no group), without its time.
std::string singleLine(const Message& m) {
  switch (m.kind) {
    case MsgKind::KeyDown:
    case MsgKind::KeyUp:
    case MsgKind::SysKeyDown:
    case MsgKind::SysKeyUp:
      return keyLine(m);
    case MsgKind::MouseMove:
      return "move " + point(m);
    case MsgKind::LButtonDown:
      return "press " + point(m);
    case MsgKind::LButtonUp:
      return "release " + point(m);
    case MsgKind::RButtonDown:
      return "press " + point(m) + " right";
    case MsgKind::RButtonUp:
      return "release " + point(m) + " right";
    case MsgKind::MouseWheel:
      // Only whole notches are written: code 240 gives "wheel 2 x y", -120 gives "wheel -1 x y",
      // and 60 gives no line.
      if (m.code % kWheelNotch != 0) return {};
      return "wheel " + std::to_string(m.code / kWheelNotch) + " " + point(m);
    case MsgKind::Close:
      return "close";
    case MsgKind::SizeMinimised:
      return "minimise";
    case MsgKind::SizeMaximised:
      return "maximise";
    case MsgKind::SizeRestored:
      return "restored";
    case MsgKind::Move:
      return "moved " + point(m);
    case MsgKind::Command:
      return "menu " + std::to_string(m.code);
    case MsgKind::Session:
      if (const char* word = sessionWord(m.code)) return std::string("session ") + word;
      return {};
    default:
      return {};
  }
}

}  // namespace

InputRecorder::InputRecorder(int64_t wallClockAtStart, ScreenSize screen) {
  append("# A session recorded in the game window; replay it with");
  append("#   pendrelo --headless --input THIS_FILE (the same game, a copy of the home as it was)");
  append("clock " + std::to_string(wallClockAtStart));
  append("screen " + std::to_string(screen.width) + " " + std::to_string(screen.height));
  append("boxes input");
}

std::string InputRecorder::lineFor(uint32_t time, const Message& m) {
  // Followers must come in order. After AppDeactivate, a Deactivate and then a KillFocus are each
  // swallowed. If a MouseMove comes between them, the group is dropped and the move gets its own
  // line.
  if (!groupRest_.empty()) {
    const bool follows = groupRest_.front() == m.kind;
    if (follows) {
      groupRest_.pop_front();
      return {};
    }
    groupRest_.clear();
  }
  switch (m.kind) {
    case MsgKind::AppActivate:
      groupRest_ = {MsgKind::Activate};
      return at(time, "activate");
    case MsgKind::AppDeactivate:
      groupRest_ = {MsgKind::Deactivate, MsgKind::KillFocus};
      return at(time, "deactivate");
    case MsgKind::QueryOpen:
      groupRest_ = {MsgKind::SizeRestored};
      return at(time, "restore");
    default:
      break;
  }
  const std::string rest = singleLine(m);
  return rest.empty() ? std::string() : at(time, rest);
}

std::string InputRecorder::textLine(uint32_t time, std::string_view utf8) {
  // One line, and nothing a comment would cut off: the parser joins the words with spaces.
  std::string text;
  for (char c : utf8) text += (c == '\n' || c == '\r' || c == '\t' || c == '#') ? ' ' : c;
  return at(time, "text " + text);
}

// Ok, and any value outside the enum, falls through to "answer ok".
std::string InputRecorder::answerLine(Answer answer) {
  switch (answer) {
    case Answer::Yes:
      return "answer yes";
    case Answer::No:
      return "answer no";
    case Answer::Ok:
      break;
  }
  return "answer ok";
}

}  // namespace pendrelo::host
