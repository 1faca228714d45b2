/*
 * Holds the host's pending work (posted messages, input, one merged dirty rectangle and periodic
 * timers) and hands out one message per take in a fixed priority: a requested user message, then
 * posted, then input, then a paint, then the first due timer.
 */
#include "host/event_core.h"

#include <algorithm>
#include <limits>

namespace pendrelo::host {
namespace {

bool isDue(uint32_t now, uint32_t due) {
  // Compares through the signed difference so the tick count may wrap: now 5 against due
  // 0xFFFFFFF0 differs by 21 and counts as due.
  return static_cast<int32_t>(now - due) >= 0;
}

bool isMouse(MsgKind kind) {
  return kind == MsgKind::MouseMove || kind == MsgKind::LButtonDown || kind == MsgKind::LButtonUp ||
         kind == MsgKind::RButtonDown || kind == MsgKind::RButtonUp || kind == MsgKind::MouseWheel;
}

}  // namespace

void EventCore::setTimer(int id, uint32_t periodMs, uint32_t now) {
  // Setting an id again replaces its timer; the first tick falls one period after now.
  timers_[id] = Timer{periodMs, now + periodMs};
}

void EventCore::invalidate(Rect rect) {
  // Left and top are clamped before the emptiness test; the union kept is the bounding box, so two
  // far-apart rects cover everything between them.
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  if (rect.empty()) return;
  if (!hasInvalid_) {
    invalid_ = rect;
    hasInvalid_ = true;
    return;
  }
  invalid_.left = std::min(invalid_.left, rect.left);
  invalid_.top = std::min(invalid_.top, rect.top);
  invalid_.right = std::max(invalid_.right, rect.right);
  invalid_.bottom = std::max(invalid_.bottom, rect.bottom);
}

bool EventCore::takeInvalidRect(Rect& out) {
  if (!hasInvalid_) return false;
  out = invalid_;
  hasInvalid_ = false;
  return true;
}

bool EventCore::take(Message& out, int32_t preferUser, uint32_t now) {
  if (preferUser != 0) {
    auto it = std::find_if(posted_.begin(), posted_.end(), [&](const Message& m) {
      return m.kind == MsgKind::User && m.code == preferUser;
    });
    if (it != posted_.end()) {
      out = *it;
      posted_.erase(it);
      return true;
    }
  }
  for (std::deque<Message>* queue : {&posted_, &input_}) {
    if (!queue->empty()) {
      out = queue->front();
      queue->pop_front();
      return true;
    }
  }
  if (hasInvalid_) {
    out = Message{};
    out.kind = MsgKind::Paint;
    out.rect = invalid_;
    out.time = now;
    hasInvalid_ = false;
    return true;
  }
  for (auto& [id, timer] : timers_) {
    if (isDue(now, timer.nextDue)) {
      // The next due time counts from now, not from the missed one, so a late timer fires once
      // instead of catching up.
      timer.nextDue = now + timer.period;
      out = Message{};
      out.kind = MsgKind::Timer;
      out.code = id;
      out.time = now;
      return true;
    }
  }
  return false;
}

uint32_t EventCore::msUntilNextTimer(uint32_t now) const {
  uint32_t best = std::numeric_limits<uint32_t>::max();
  for (const auto& [id, timer] : timers_) {
    if (isDue(now, timer.nextDue)) return 0;
    best = std::min(best, timer.nextDue - now);
  }
  return best;
}

bool EventCore::hasPending(uint32_t now) const {
  return !posted_.empty() || !input_.empty() || hasInvalid_ || msUntilNextTimer(now) == 0;
}

void EventCore::dropMouseInput() {
  // Only queued input loses its mouse messages; posted messages keep theirs.
  std::erase_if(input_, [](const Message& m) { return isMouse(m.kind); });
}

}  // namespace pendrelo::host
