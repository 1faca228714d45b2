/*
 * Turns the text of a headless run's input script into an InputScript: timed events, message box
 * answers, and the screen size, wall clock and box settings. parseInputScript reads the text line
 * by line, drops everything from '#' on, splits the rest into words, handles the untimed setting
 * lines itself and hands each "TIME EVENT ..." line to a LineParser, which appends one or more
 * ScriptEvents stamped with that time. A pointer position is carried from line to line so that pad
 * events take the place of the last mouse move. keyCodeFromName and keyNameOf map between script
 * key names and virtual-key numbers through one shared table of names.
 */
#include "host/headless/input_script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <sstream>

#include "host/pad_buttons.h"

namespace pendrelo::host {
namespace {

// Built once, on the first call; both the name-to-code lookup and keyNameOf's reverse search use
// it.
const std::map<std::string, int32_t>& namedKeys() {
  static const std::map<std::string, int32_t> keys = {
      {"Return", vk::kReturn},
      {"Space", vk::kSpace},
      {"Escape", vk::kEscape},
      {"Control", vk::kControl},
      {"Shift", vk::kShift},
      {"Alt", vk::kMenu},
      {"Up", vk::kUp},
      {"Down", vk::kDown},
      {"Left", vk::kLeft},
      {"Right", vk::kRight},
      {"PageUp", vk::kPrior},
      {"PageDown", vk::kNext},
      {"Home", vk::kHome},
      {"End", vk::kEnd},
      {"Tab", vk::kTab},
      {"Backspace", vk::kBack},
      {"PrintScreen", vk::kSnapshot},
      // Keys a real keyboard has that scripts rarely need, so that recordings keep them.
      {"Pause", 0x13},
      {"CapsLock", 0x14},
      {"Insert", 0x2D},
      {"Delete", 0x2E},
      {"Multiply", 0x6A},
      {"Add", 0x6B},
      {"Subtract", 0x6D},
      {"Decimal", 0x6E},
      {"Divide", 0x6F},
  };
  return keys;
}

// Only the table's names; letters, digits, F keys and numpad keys are handled by keyCodeFromName
// after this returns -1.
int32_t namedKey(const std::string& name) {
  const auto& keys = namedKeys();
  auto it = keys.find(name);
  return it == keys.end() ? -1 : it->second;
}

// The whole text must be the number: "12x", an empty string, a leading '+' and values outside
// int32_t all give false.
bool toInt(const std::string& text, int32_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Only the kind and position are set; every other field keeps its default.
Message pointer(MsgKind kind, int32_t x, int32_t y) {
  Message m;
  m.kind = kind;
  m.x = x;
  m.y = y;
  return m;
}

// Starts at 0,0, so a pad event before any pointer move is placed at the top-left corner.
struct Point {
  int32_t x = 0, y = 0;
};

// Made fresh for each line; parseInputScript sets time before calling event(), and a false return
// leaves the reason in error.
struct LineParser {
  InputScript& script;
  std::vector<std::string> words;
  uint32_t time = 0;
  std::string error;
  Point& lastPointer;  // where the pointer went last, across lines (the pad's right click)

  // Stamps both the script event and its message with the line's time; clicks and presses add a
  // MouseMove first, so they update lastPointer too.
  void add(const Message& m) {
    if (m.kind == MsgKind::MouseMove) lastPointer = {m.x, m.y};
    ScriptEvent ev;
    ev.time = time;
    ev.message = m;
    ev.message.time = time;
    script.events.push_back(ev);
  }
  // For "100 click 40 60", at is 2, so words[2] and words[3] give x 40 and y 60; words after them
  // are ignored here.
  bool point(size_t at, int32_t& x, int32_t& y) {
    if (words.size() < at + 2 || !toInt(words[at], x) || !toInt(words[at + 1], y)) {
      error = "expected X Y";
      return false;
    }
    return true;
  }
  bool rightButton(size_t at) { return words.size() > at && words[at] == "right"; }

  // Three events at the same time, in order: move there, button down, button up.
  bool clickEvent(bool right) {
    int32_t x, y;
    if (!point(2, x, y)) return false;
    add(pointer(MsgKind::MouseMove, x, y));
    add(pointer(right ? MsgKind::RButtonDown : MsgKind::LButtonDown, x, y));
    add(pointer(right ? MsgKind::RButtonUp : MsgKind::LButtonUp, x, y));
    return true;
  }
  // "press X Y [right]" gives a move and a down only, so the button stays held until a release
  // line.
  bool buttonEvent(bool press) {
    int32_t x, y;
    if (!point(2, x, y)) return false;
    bool right = rightButton(4);
    add(pointer(MsgKind::MouseMove, x, y));
    MsgKind kind = press ? (right ? MsgKind::RButtonDown : MsgKind::LButtonDown)
                         : (right ? MsgKind::RButtonUp : MsgKind::LButtonUp);
    add(pointer(kind, x, y));
    return true;
  }
  // "Alt+F4" strips the prefix, looks up "F4" and sends SysKeyDown or SysKeyUp; the error quotes
  // the word as written.
  bool keyEvent(bool down) {
    if (words.size() < 3) {
      error = "expected a key name";
      return false;
    }
    std::string name = words[2];
    bool alt = name.rfind("Alt+", 0) == 0;
    if (alt) name = name.substr(4);
    int32_t code = keyCodeFromName(name);
    if (code < 0) {
      error = "unknown key '" + words[2] + "'";
      return false;
    }
    Message m;
    m.kind = alt ? (down ? MsgKind::SysKeyDown : MsgKind::SysKeyUp)
                 : (down ? MsgKind::KeyDown : MsgKind::KeyUp);
    m.code = code;
    // "repeat": the key's auto-repeat while it is held (recorded sessions).
    if (down && words.size() > 3 && words[3] == "repeat") m.param = 1;
    add(m);
    return true;
  }
  // Not a window message: the event carries only its kind and the third word as a path.
  bool fileEvent(ScriptEvent::Kind kind) {
    if (words.size() < 3) {
      error = "expected a file name";
      return false;
    }
    ScriptEvent ev;
    ev.time = time;
    ev.kind = kind;
    ev.path = words[2];
    script.events.push_back(ev);
    return true;
  }
  bool simple(MsgKind kind) {
    Message m;
    m.kind = kind;
    add(m);
    return true;
  }
  // Each notch is 120 units of code, so "wheel -2" gives -240; if more words follow they must be a
  // valid X Y or the line fails.
  bool wheelEvent() {
    int32_t notches;
    if (words.size() < 3 || !toInt(words[2], notches)) {
      error = "expected wheel notches";
      return false;
    }
    Message m;
    m.kind = MsgKind::MouseWheel;
    m.code = notches * 120;
    // The pointer's place may follow (recorded sessions); scripts usually leave it out.
    if (words.size() > 3 && !point(3, m.x, m.y)) return false;
    add(m);
    return true;
  }
  // The third word picks the code put in the message; any other word, or none, fails.
  bool sessionEvent() {
    static const std::pair<const char*, int32_t> kKinds[] = {
        {"connect", 1}, {"disconnect", 2}, {"lock", 7}, {"unlock", 8}};
    for (const auto& [name, code] : kKinds) {
      if (words.size() < 3 || words[2] != name) continue;
      Message m;
      m.kind = MsgKind::Session;
      m.code = code;
      add(m);
      return true;
    }
    error = "session needs lock, unlock, connect or disconnect";
    return false;
  }

  // The window was moved on the screen (its top-left corner).
  bool movedEvent() {
    Message m;
    m.kind = MsgKind::Move;
    if (!point(2, m.x, m.y)) return false;
    add(m);
    return true;
  }

  // Needs BUTTON and down or up; padMessage gets the position of the last pointer move from any
  // earlier line.
  bool padEvent() {
    PadButton button;
    if (words.size() < 4 || !padButtonFromName(words[2], button) ||
        (words[3] != "down" && words[3] != "up")) {
      error = "expected pad BUTTON down|up (A B X Y Start Back LB RB Up Down Left Right)";
      return false;
    }
    add(padMessage(button, words[3] == "down", lastPointer.x, lastPointer.y));
    return true;
  }
  // The number becomes the Command message's code unchanged.
  bool menuEvent() {
    int32_t command;
    if (words.size() < 3 || !toInt(words[2], command)) {
      error = "expected a menu command number";
      return false;
    }
    Message m;
    m.kind = MsgKind::Command;
    m.code = command;
    add(m);
    return true;
  }
  // The words after "text", joined by single spaces.
  bool textEvent() {
    if (words.size() < 3) {
      error = "expected the text to type";
      return false;
    }
    ScriptEvent ev;
    ev.time = time;
    ev.kind = ScriptEvent::Kind::Text;
    // Words were split on whitespace, so "5 text hello   world" types "hello world".
    for (size_t i = 2; i < words.size(); ++i) ev.path += (i > 2 ? " " : "") + words[i];
    script.events.push_back(ev);
    return true;
  }
  // Index 1 for an untimed "answer WORD" line, index 2 for a timed "TIME answer WORD" line.
  bool answer(size_t at) {
    if (words.size() <= at || (words[at] != "yes" && words[at] != "no" && words[at] != "ok")) {
      error = "answer needs yes, no or ok";
      return false;
    }
    script.answers.push_back(words[at]);
    return true;
  }

  // parseInputScript only calls this with at least two words, so words[1] exists; kinds that send
  // several messages chain simple(), which always returns true, so each one is added.
  bool event() {
    const std::string& kind = words[1];
    if (kind == "click") return clickEvent(false);
    if (kind == "rclick") return clickEvent(true);
    if (kind == "press") return buttonEvent(true);
    if (kind == "release") return buttonEvent(false);
    if (kind == "move") {
      int32_t x, y;
      if (!point(2, x, y)) return false;
      add(pointer(MsgKind::MouseMove, x, y));
      return true;
    }
    if (kind == "down") return keyEvent(true);
    if (kind == "up") return keyEvent(false);
    if (kind == "wheel") return wheelEvent();
    if (kind == "pad") return padEvent();
    if (kind == "close") return simple(MsgKind::Close);
    if (kind == "minimise") return simple(MsgKind::SizeMinimised);
    if (kind == "maximise") return simple(MsgKind::SizeMaximised);
    // A window put back from maximised, without the question a minimised one asks first.
    if (kind == "restored") return simple(MsgKind::SizeRestored);
    if (kind == "moved") return movedEvent();
    // As a window hears it: a restore from the task bar asks first, losing the focus ends
    // with the keyboard focus, regaining it starts with the application.
    if (kind == "restore") return simple(MsgKind::QueryOpen) && simple(MsgKind::SizeRestored);
    if (kind == "deactivate")
      return simple(MsgKind::AppDeactivate) && simple(MsgKind::Deactivate) &&
             simple(MsgKind::KillFocus);
    if (kind == "activate") return simple(MsgKind::AppActivate) && simple(MsgKind::Activate);
    if (kind == "session") return sessionEvent();
    if (kind == "shot") return fileEvent(ScriptEvent::Kind::Shot);
    if (kind == "dump") return fileEvent(ScriptEvent::Kind::Dump);
    // answer() queues the word in the untimed list; it is taken back off and kept with the line's
    // time instead, so a timed answer is never used by the untimed queue.
    if (kind == "answer") {
      if (!answer(2)) return false;
      script.answers.pop_back();
      script.timedAnswers.push_back({time, words[2]});
      return true;
    }
    if (kind == "menu") return menuEvent();
    if (kind == "text") return textEvent();
    error = "unknown event '" + kind + "'";
    return false;
  }
};

}  // namespace

// Tried in order: the table, a single capital letter or digit as its own character code, F1 to
// F12, Numpad0 to Numpad9; "F5" gives kF1 + 4, while "a", "F13" and a bare "Numpad" give -1.
int32_t keyCodeFromName(const std::string& name) {
  if (int32_t code = namedKey(name); code >= 0) return code;
  if (name.size() == 1 &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
    return name[0];
  int32_t n = 0;
  if (name.size() >= 2 && name[0] == 'F' && toInt(name.substr(1), n) && n >= 1 && n <= 12)
    return vk::kF1 + n - 1;
  if (name.rfind("Numpad", 0) == 0 && toInt(name.substr(6), n) && n >= 0 && n <= 9)
    return vk::kNumpad0 + n;
  return -1;
}

// The ranges are checked before the table, so letters, digits, F keys and numpad keys get the
// names keyCodeFromName builds for them.
std::string keyNameOf(int32_t code) {
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
    return std::string(1, char(code));
  if (code >= vk::kF1 && code < vk::kF1 + 12) return "F" + std::to_string(code - vk::kF1 + 1);
  if (code >= vk::kNumpad0 && code <= vk::kNumpad0 + 9)
    return "Numpad" + std::to_string(code - vk::kNumpad0);
  for (const auto& [name, value] : namedKeys())
    if (value == code) return name;
  return {};
}

// On a bad line, out keeps whatever the earlier lines had already added.
bool parseInputScript(const std::string& text, InputScript& out, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  uint32_t lastTime = 0;
  Point lastPointer;
  // Lines count from 1 for the "LINE: why" text in error.
  for (int number = 1; std::getline(lines, line); ++number) {
    // Everything from the first '#' is dropped, so a text line or file name cannot contain '#'.
    line = line.substr(0, line.find('#'));
    // The parser is new for each line, but the pointer position is shared by reference across
    // lines.
    LineParser p{out, {}, 0, {}, lastPointer};
    std::istringstream words(line);
    for (std::string w; words >> w;) p.words.push_back(w);
    if (p.words.empty()) continue;
    bool ok;
    // Setting lines carry no time and do not change lastTime.
    if (p.words[0] == "answer") {
      ok = p.answer(1);
    } else if (p.words[0] == "screen") {
      ok = p.words.size() == 3 && toInt(p.words[1], out.screenWidth) &&
           toInt(p.words[2], out.screenHeight) && out.screenWidth > 0 && out.screenHeight > 0;
      if (!ok) p.error = "screen needs WIDTH HEIGHT";
    } else if (p.words[0] == "boxes") {
      ok = p.words.size() == 2 && p.words[1] == "input";
      if (ok)
        out.boxesFromInput = true;
      else
        p.error = "expected 'boxes input'";
    } else if (p.words[0] == "clock") {
      long long seconds = 0;
      ok = p.words.size() == 2 && std::sscanf(p.words[1].c_str(), "%lld", &seconds) == 1 &&
           seconds >= 0;
      if (ok)
        out.wallClock = seconds;
      else
        p.error = "clock needs SECONDS since 1970";
    } else {
      int32_t t = 0;
      // The first word must be a non-negative whole number, and an event word must follow it.
      if (!toInt(p.words[0], t) || t < 0 || p.words.size() < 2) {
        error = std::to_string(number) + ": expected 'TIME EVENT ...' or 'answer ...'";
        return false;
      }
      // Equal times are allowed: 100 followed by 100 passes, 100 followed by 50 fails.
      if (static_cast<uint32_t>(t) < lastTime) {
        error = std::to_string(number) + ": times must rise";
        return false;
      }
      lastTime = p.time = static_cast<uint32_t>(t);
      ok = p.event();
    }
    if (!ok) {
      error = std::to_string(number) + ": " + p.error;
      return false;
    }
  }
  return true;
}

}  // namespace pendrelo::host
