// The message queue both hosts share, so that the order in which the engine sees messages is
// the same in a window and in a headless test: a waiting private message the caller prefers,
// then posted messages, then input, then one Paint for everything invalidated, then one due
// timer (lowest id first). Timers never pile up: a period missed while nothing was taken is
// dropped, as window timers are.
#pragma once
#include <cstdint>
#include <deque>
#include <map>

#include "host/message.h"

namespace pendrelo::host {

class EventCore {
 public:
  void post(const Message& message) { posted_.push_back(message); }
  void pushInput(const Message& message) { input_.push_back(message); }
  void setTimer(int id, uint32_t periodMs, uint32_t now);
  void killTimer(int id) { timers_.erase(id); }
  void invalidate(Rect rect);
  bool takeInvalidRect(Rect& out);
  bool take(Message& out, int32_t preferUser, uint32_t now);
  // Milliseconds until the next timer is due (0 when one is due; UINT32_MAX without timers).
  uint32_t msUntilNextTimer(uint32_t now) const;
  bool hasPending(uint32_t now) const;
  void dropMouseInput();

 private:
  struct Timer {
    uint32_t period;
    uint32_t nextDue;
  };
  std::deque<Message> posted_;
  std::deque<Message> input_;
  std::map<int, Timer> timers_;
  Rect invalid_;
  bool hasInvalid_ = false;
};

}  // namespace pendrelo::host
