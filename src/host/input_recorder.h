// The player's input as an input script of the headless host (README, "Input scripts"), so a
// session played in a window replays headless: one line per thing the window procedure
// received, at the engine clock's time. Lines are only formatted here; the recording host
// parses each one back and feeds the parsed events to the engine, so the session played and
// the session replayed see the very same messages.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "host/host.h"
#include "host/message.h"

namespace pendrelo::host {

class InputRecorder {
 public:
  // Starts the script: the wall clock at time 0 (save stamps), the screen's size and "boxes
  // input" (the game's own message boxes were answered by the clicks and keys that follow).
  InputRecorder(int64_t wallClockAtStart, ScreenSize screen);

  // The line for one message the window is to receive; empty when no line carries it or it
  // is the rest of a group a line already stands for (activate, deactivate, restore).
  std::string lineFor(uint32_t time, const Message& m);
  // Text typed through the input method.
  static std::string textLine(uint32_t time, std::string_view utf8);
  // The player's answer to a system message box.
  static std::string answerLine(Answer answer);

  void append(const std::string& line) { script_ += line + "\n"; }
  const std::string& script() const { return script_; }

 private:
  std::deque<MsgKind> groupRest_;  // messages still to come of the group last written
  std::string script_;
};

}  // namespace pendrelo::host
