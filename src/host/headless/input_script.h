// The input script of a headless run: events at virtual times, and answers for message boxes.
// The format is documented in the README.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/message.h"

namespace pendrelo::host {

struct ScriptEvent {
  enum class Kind { Message, Shot, Dump, Text };
  uint32_t time = 0;
  Kind kind = Kind::Message;
  Message message;   // Kind::Message
  std::string path;  // Kind::Shot, Kind::Dump; the typed text (UTF-8) for Kind::Text
};

struct InputScript {
  std::vector<ScriptEvent> events;  // in rising time order
  std::deque<std::string> answers;  // "yes", "no", "ok", in order
  // The wall clock (seconds since 1970) at virtual time 0, set by a "clock SECONDS" line; the
  // real time when the script sets none.
  std::optional<int64_t> wallClock;
  // "TIME answer WORD": answers the game's own message box once the clock reaches TIME.
  struct TimedAnswer {
    uint32_t time = 0;
    std::string word;
  };
  std::deque<TimedAnswer> timedAnswers;
  // "boxes input": the game's own message box waits for the script's clicks and keys, as it
  // did for the player of a recorded session, instead of taking its first button at once.
  bool boxesFromInput = false;
  // "screen W H": the size of the screen the window opens on (the default window position
  // centres on it); a recorded session keeps the player's.
  int screenWidth = 1920, screenHeight = 1080;
};

// Parses a script; on a bad line returns false with "LINE: why" in error.
bool parseInputScript(const std::string& text, InputScript& out, std::string& error);
// Windows virtual-key number of a script key name ("Return", "A", "F5", "Numpad3"); -1 if unknown.
int32_t keyCodeFromName(const std::string& name);
// The script's name of a virtual key (the inverse of keyCodeFromName); empty if it has none.
std::string keyNameOf(int32_t code);

}  // namespace pendrelo::host
