#include "host/headless/headless_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/folders.h"
#include "host/http_fetch.h"
#include "host/png_write.h"

namespace pendrelo::host {
namespace {

// Clock reads or empty pumps in a row, without a sleep, that make one virtual millisecond.
constexpr int kSpinPolls = 4;
constexpr uint32_t kLockPollMs = 10;
constexpr uint64_t kAudioServiceMs = 100;
constexpr uint64_t kMixChunk = 4410;  // frames mixed at a time
constexpr uint32_t kMovieStepMs = 10;
// The longest single jump of an idle wait; runs always have a frame timer well inside it.
constexpr uint32_t kMaxIdleStepMs = 1000;

// What the window shows before anything is presented.
const std::vector<uint8_t>& blackPicture() {
  static const std::vector<uint8_t> black(static_cast<size_t>(kPictureWidth) * kPictureHeight * 3,
                                          0);
  return black;
}

}  // namespace

HeadlessHost::HeadlessHost(InputScript script, std::string home)
    : script_(std::move(script)), home_(std::move(home)) {}

void HeadlessHost::advance(uint32_t ms) {
  // A movie decodes ahead of its sound in small steps, as it would with the engine's 1 ms
  // waits, so a long sleep does not run its sound queue dry.
  if (movie_.shown() && ms > kMovieStepMs) {
    for (; ms > 0; ms -= std::min(ms, kMovieStepMs)) advance(std::min(ms, kMovieStepMs));
    return;
  }
  const uint64_t target = elapsedMs_ + ms;
  // Service passes fall on exact 100 ms steps: the sound up to that moment is mixed first,
  // then the pass refills the rings as the clock reads that moment.
  while (audioService_ && nextServiceMs_ <= target) {
    mixUntil(nextServiceMs_);
    clock_ += static_cast<uint32_t>(nextServiceMs_ - elapsedMs_);
    elapsedMs_ = nextServiceMs_;
    nextServiceMs_ += kAudioServiceMs;
    audioService_();
  }
  mixUntil(target);
  clock_ += static_cast<uint32_t>(target - elapsedMs_);
  elapsedMs_ = target;
  pollsWithoutSleep_ = 0;
  if (movie_.step(ms)) {
    Message notify;
    notify.kind = MsgKind::MovieNotify;
    events_.post(notify);
  }
  afterAdvance();
}

void HeadlessHost::mixUntil(uint64_t ms) {
  const uint64_t frames = ms * kAudioRate / 1000;
  while (framesMixed_ < frames) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frames - framesMixed_, kMixChunk));
    if (audioOut_.isOpen() || mixSink_) {
      mixBuffer_.resize(static_cast<size_t>(n) * 2);
      rings_.mix(mixBuffer_.data(), n);
      if (audioOut_.isOpen()) audioOut_.append(mixBuffer_.data(), n);
      if (mixSink_) mixSink_(mixBuffer_.data(), n);
    } else if (rings_.anyPlaying()) {
      rings_.mix(nullptr, n);
    }
    framesMixed_ += n;
  }
}

bool HeadlessHost::setAudioOut(const std::string& path) {
  return audioOut_.open(path);
}

bool HeadlessHost::openAudio() {
  for (int s = 0; s < kAudioSlots; ++s) {
    rings_.stop(s);
    rings_.setPosition(s, 0);
  }
  return true;
}

void HeadlessHost::closeAudio() {
  audioService_ = nullptr;
  for (int s = 0; s < kAudioSlots; ++s) rings_.stop(s);
}

void HeadlessHost::startAudioService(std::function<void()> pass) {
  audioService_ = std::move(pass);
  nextServiceMs_ = elapsedMs_ + kAudioServiceMs;
}

void HeadlessHost::poll() {
  if (++pollsWithoutSleep_ >= kSpinPolls) advance(1);
}

uint32_t HeadlessHost::nowMs() {
  uint32_t now = clock_;
  poll();
  return now;
}

void HeadlessHost::sleepMs(uint32_t ms) {
  sleeps_ += 1;
  advance(ms);
  releaseDueEvents();
}

void HeadlessHost::waitForEvents(std::optional<uint32_t> deadlineMs) {
  sleepMs(idleStepMs(deadlineMs));
}

// How far an idle wait may move the clock: to the first moment at which a loop stepping by
// 1 ms could have seen anything new, so the engine reacts at the very same virtual times.
uint32_t HeadlessHost::idleStepMs(std::optional<uint32_t> deadlineMs) {
  // A movie posts its events from inside the clock's steps: those stay 1 ms apart.
  if (movie_.shown() || events_.hasPending(clock_)) return 1;
  int64_t step = kMaxIdleStepMs;
  auto until = [&](uint32_t when) {
    step = std::min<int64_t>(step, static_cast<int32_t>(when - clock_));
  };
  if (deadlineMs) until(*deadlineMs);
  step = std::min<int64_t>(step, events_.msUntilNextTimer(clock_));
  if (nextEvent_ < script_.events.size()) until(script_.events[nextEvent_].time);
  if (!script_.timedAnswers.empty()) until(script_.timedAnswers.front().time);
  if (audioService_)
    step = std::min<int64_t>(step, static_cast<int64_t>(nextServiceMs_ - elapsedMs_));
  return static_cast<uint32_t>(std::max<int64_t>(step, 1));
}

int64_t HeadlessHost::wallSeconds() {
  // Save stamps follow the real time unless the script fixes the wall clock (repeatable runs).
  if (script_.wallClock) return *script_.wallClock + clock_ / 1000;
  return static_cast<int64_t>(std::time(nullptr));
}

bool HeadlessHost::createWindow(const WindowSpec& spec) {
  window_ = WindowStatus{true, false, false, true, true};
  fullScreen_ = spec.fullScreen;
  return true;
}

void HeadlessHost::destroyWindow() {
  if (!window_.exists) return;
  window_ = WindowStatus{};
  Message destroy;
  destroy.kind = MsgKind::Destroy;
  events_.post(destroy);
}

void HeadlessHost::addScriptEvents(const std::vector<ScriptEvent>& events) {
  script_.events.insert(script_.events.end(), events.begin(), events.end());
}

bool HeadlessHost::setTimer(int id, uint32_t periodMs) {
  events_.setTimer(id, periodMs, clock_);
  return true;
}

void HeadlessHost::releaseDueEvents() {
  beforeRelease();
  while (nextEvent_ < script_.events.size() &&
         static_cast<int32_t>(clock_ - script_.events[nextEvent_].time) >= 0) {
    const ScriptEvent& ev = script_.events[nextEvent_++];
    switch (ev.kind) {
      case ScriptEvent::Kind::Message:
        releaseMessage(ev.message);
        break;
      case ScriptEvent::Kind::Shot:
        if (!writeScreenshot(ev.path))
          std::fprintf(stderr, "pendrelo: cannot write the screenshot %s\n", ev.path.c_str());
        break;
      case ScriptEvent::Kind::Dump:
        if (dumpHandler_) dumpHandler_(ev.path);
        break;
      case ScriptEvent::Kind::Text:
        typed_ += ev.path;
        break;
    }
  }
}

// The virtual window follows what the script says happened to it.
void HeadlessHost::releaseMessage(Message m) {
  switch (m.kind) {
    case MsgKind::SizeMinimised:
      window_.minimised = true;
      break;
    case MsgKind::QueryOpen:
      window_.minimised = false;
      break;
    case MsgKind::AppDeactivate:
      window_.active = window_.focused = false;
      break;
    case MsgKind::AppActivate:
      window_.active = window_.focused = true;
      break;
    case MsgKind::MouseMove:
      // The full-screen picture is shown from the screen's top line.
      m.param = fullScreen_ && m.y <= 0 ? 1 : 0;
      break;
    default:
      break;
  }
  events_.pushInput(m);
}

bool HeadlessHost::setFullScreen(bool on, int32_t, int32_t) {
  if (failFullScreen_) return false;
  fullScreen_ = on;
  return true;
}

bool HeadlessHost::takeMessage(Message& out, int32_t preferUser) {
  releaseDueEvents();
  if (events_.take(out, preferUser, clock_)) return true;
  poll();
  return false;
}

void HeadlessHost::keepPicture(bool keep) {
  keepsPicture_ = keep;
  if (!keep) frame_ = std::vector<uint8_t>();
}

void HeadlessHost::present(const PictureView& picture, Rect rect) {
  if (!picture.pixels || !keepsPicture_) return;
  if (frame_.empty()) frame_.assign(static_cast<size_t>(kPictureWidth) * kPictureHeight * 3, 0);
  int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  int right = std::min({rect.right, picture.width, kPictureWidth});
  int bottom = std::min({rect.bottom, picture.height, kPictureHeight});
  for (int y = top; y < bottom; ++y) {
    // Surfaces are stored bottom-up; the frame is kept top row first.
    const uint8_t* src =
        picture.pixels + static_cast<size_t>(picture.height - 1 - y) * picture.stride + left * 3;
    uint8_t* dst = frame_.data() + (static_cast<size_t>(y) * kPictureWidth + left) * 3;
    if (right > left) std::memcpy(dst, src, static_cast<size_t>(right - left) * 3);
  }
}

const std::vector<uint8_t>& HeadlessHost::frame() const {
  const std::vector<uint8_t>& game = frame_.empty() ? blackPicture() : frame_;
  if (!movie_.shown()) return game;
  const Rect r{std::max(overMovie_.left, 0), std::max(overMovie_.top, 0),
               std::min(overMovie_.right, kPictureWidth),
               std::min(overMovie_.bottom, kPictureHeight)};
  // Before its first picture a movie has nothing to lay the game's part over.
  if (r.empty() || movie_.picture().size() < game.size()) return movie_.picture();
  movieWithOverlay_ = movie_.picture();
  for (int y = r.top; y < r.bottom; ++y) {
    const size_t at = (static_cast<size_t>(y) * kPictureWidth + r.left) * 3;
    std::memcpy(movieWithOverlay_.data() + at, game.data() + at,
                static_cast<size_t>(r.right - r.left) * 3);
  }
  return movieWithOverlay_;
}

Answer HeadlessHost::messageBox(std::string_view caption, std::string_view text, Buttons buttons) {
  Answer answer = buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
  std::string word;
  if (!script_.answers.empty()) {
    word = script_.answers.front();
    script_.answers.pop_front();
  } else if (!script_.timedAnswers.empty()) {
    // A system box stands in for the game's box (no help archive): the timed answer is its.
    word = script_.timedAnswers.front().word;
    script_.timedAnswers.pop_front();
  }
  if (buttons == Buttons::YesNo && !word.empty()) answer = word == "no" ? Answer::No : Answer::Yes;
  boxes_.push_back(RecordedBox{std::string(caption), std::string(text), buttons, answer});
  return answer;
}

bool HeadlessHost::scriptedBoxAnswer(std::string& word) {
  word.clear();
  if (script_.boxesFromInput) return false;
  if (!script_.answers.empty()) {
    word = script_.answers.front();
    script_.answers.pop_front();
    return true;
  }
  if (script_.timedAnswers.empty()) return true;  // unanswered boxes get their first button
  if (nowMs() < script_.timedAnswers.front().time) return false;
  word = script_.timedAnswers.front().word;
  script_.timedAnswers.pop_front();
  return true;
}

void HeadlessHost::warpPointer(int32_t x, int32_t y) {
  Message m;
  m.kind = MsgKind::MouseMove;
  m.x = x;
  m.y = y;
  events_.post(m);
}

bool HeadlessHost::acquireInstanceLock(uint32_t timeoutMs) {
  // Waits in virtual time: the other copy is a real process, so polling is all that can help.
  const std::string path = instanceLockPath(home_);
  for (uint32_t waited = 0;; waited += kLockPollMs) {
    if (lock_.tryAcquire(path)) return true;
    if (waited >= timeoutMs) return false;
    advance(kLockPollMs);
  }
}

std::string HeadlessHost::tempFolder() {
  return engineTempFolder(home_);
}

std::string HeadlessHost::currentFolder() {
  return processCurrentFolder();
}

bool HeadlessHost::writeScreenshot(const std::string& path) const {
  return writePngBgr(path, frame(), kPictureWidth, kPictureHeight);
}

}  // namespace pendrelo::host

namespace pendrelo::host {

HttpResult HeadlessHost::httpGet(const HttpRequest& request, std::string& body) {
  return fetchSmallFile(request, body);
}

}  // namespace pendrelo::host
