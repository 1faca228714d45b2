#include "host/sdl/recording_host.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <span>
#include <utility>

#include "host/atomic_file.h"
#include "host/folders.h"
#include "host/headless/input_script.h"
#include "host/recorded_session.h"
#include "host/sdl/sdl_host_impl.h"

namespace pendrelo::host::sdl {
namespace {

// The engine may fall this far behind the real clock (a slow frame) before the difference is
// given up rather than made up for by running fast afterwards.
constexpr uint64_t kMaxLagMs = 100;
constexpr Uint16 kCallbackFrames = 1024;
constexpr uint32_t kBytesPerFrame = 4;
// Sound is held back this long before the device starts, so the mix never runs dry.
constexpr uint32_t kSoundLeadBytes = kAudioRate / 10 * kBytesPerFrame;
constexpr uint32_t kSoundBacklogBytes = kAudioRate * kBytesPerFrame;
constexpr int kSameSecondLimit = 100;

InputScript startScript(int64_t wallClockAtStart, ScreenSize screen) {
  InputScript script;
  script.wallClock = wallClockAtStart;
  script.boxesFromInput = true;
  script.screenWidth = screen.width;
  script.screenHeight = screen.height;
  return script;
}

}  // namespace

RecordingHost::RecordingHost(const SdlHostOptions& options, std::string documentsFolder,
                             int64_t wallClockAtStart)
    : RecordingHost(options, std::move(documentsFolder), wallClockAtStart,
                    std::make_unique<SdlHost>(options)) {}

// The real screen's size is asked before the headless side exists: the script starts with it.
RecordingHost::RecordingHost(const SdlHostOptions& options, std::string documentsFolder,
                             int64_t wallClockAtStart, std::unique_ptr<SdlHost> sdl)
    : HeadlessHost(startScript(wallClockAtStart, sdl->screenSize()), options.homeFolder),
      documentsFolder_(std::move(documentsFolder)),
      sdl_(std::move(sdl)),
      recorder_(wallClockAtStart, sdl_->screenSize()),
      realBase_(SDL_GetTicks64()) {}

RecordingHost::~RecordingHost() {
  closeAudio();
}

bool RecordingHost::hasDisplay() const {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// --- the window: both hosts, the headless one deciding what the engine sees ---------------------

bool RecordingHost::createWindow(const WindowSpec& spec) {
  return sdl_->createWindow(spec) && HeadlessHost::createWindow(spec);
}

void RecordingHost::destroyWindow() {
  sdl_->destroyWindow();
  HeadlessHost::destroyWindow();
}

void RecordingHost::showWindow(bool show) {
  sdl_->showWindow(show);
  HeadlessHost::showWindow(show);
}

void RecordingHost::raiseWindow() {
  sdl_->raiseWindow();
}

void RecordingHost::minimiseWindow() {
  sdl_->minimiseWindow();
  HeadlessHost::minimiseWindow();
}

void RecordingHost::restoreWindow() {
  sdl_->restoreWindow();
  HeadlessHost::restoreWindow();
}

bool RecordingHost::setFullScreen(bool on, int32_t x, int32_t y) {
  // The engine hears what a replay would: the desktop's refusal is not part of the script.
  sdl_->setFullScreen(on, x, y);
  return HeadlessHost::setFullScreen(on, x, y);
}

void RecordingHost::allowScreenSaver(bool allow) {
  sdl_->allowScreenSaver(allow);
  HeadlessHost::allowScreenSaver(allow);
}

void RecordingHost::setMenuBar(const std::vector<MenuBarItem>& bar) {
  sdl_->setMenuBar(bar);
  HeadlessHost::setMenuBar(bar);
}

void RecordingHost::showMenuStrip(bool show) {
  sdl_->showMenuStrip(show);
  HeadlessHost::showMenuStrip(show);
}

void RecordingHost::setCursor(CursorShape shape) {
  sdl_->setCursor(shape);
  HeadlessHost::setCursor(shape);
}

void RecordingHost::showCursor(bool show) {
  sdl_->showCursor(show);
  HeadlessHost::showCursor(show);
}

void RecordingHost::warpPointer(int32_t x, int32_t y) {
  sdl_->warpPointer(x, y);
  HeadlessHost::warpPointer(x, y);
}

// While a movie shows, the window keeps the game's picture under the movie's layer (and shows
// the part of it that lies over the movie).
void RecordingHost::present(const PictureView& picture, Rect rect) {
  HeadlessHost::present(picture, rect);
  sdl_->present(picture, rect);
}

void RecordingHost::showPictureOverMovie(Rect rect) {
  HeadlessHost::showPictureOverMovie(rect);
  if (movieDriver().shown()) sdl_->showMovieLayer(movieDriver().picture(), rect);
}

void RecordingHost::setTextInput(bool on) {
  sdl_->setTextInput(on);
  HeadlessHost::setTextInput(on);
}

void RecordingHost::setTextInputArea(Rect area) {
  sdl_->setTextInputArea(area);
}

bool RecordingHost::openExternal(std::string_view target) {
  HeadlessHost::openExternal(target);
  return sdl_->openExternal(target);
}

// The player answers in the window; the engine takes the answer as a replay's script gives it.
Answer RecordingHost::messageBox(std::string_view caption, std::string_view text, Buttons buttons) {
  if (probe_) probe_(virtualNow(), true);
  const Answer answer = sdl_->messageBox(caption, text, buttons);
  const std::string line = InputRecorder::answerLine(answer);
  recorder_.append(line);
  queueAnswer(line.substr(line.find(' ') + 1));
  // The clock stood still while the box was up; the time the player took is not made up.
  realBase_ = SDL_GetTicks64() - virtualTotal_;
  return HeadlessHost::messageBox(caption, text, buttons);
}

// --- saving the recording ------------------------------------------------------------------------

// The engine's own save folder (Documents/QUOR/Sorvane), named by the engine's wall clock.
std::string RecordingHost::recordingTarget() {
  if (!recordPath_.empty()) return recordPath_;
  const std::string& documents = documentsFolder_;
  const std::string folder = documents + "/QUOR/Sorvane";
  if (documents.empty() || !makeFolders(folder, 0755)) return {};
  const std::time_t now = static_cast<std::time_t>(wallSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int n = 1; n <= kSameSecondLimit; ++n) {
    std::string path =
        folder + "/recording-" + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".input";
    if (!fileExists(path)) return path;
  }
  return {};
}

std::string RecordingHost::saveRecording() {
  const std::string path = recordingTarget();
  const std::string& script = recorder_.script();
  const auto* bytes = reinterpret_cast<const uint8_t*>(script.data());
  if (path.empty() ||
      writeFileAtomically(path, std::span(bytes, script.size())) != WriteResult::Ok) {
    std::fprintf(stderr, "pendrelo: the recording could not be written%s%s\n",
                 path.empty() ? "" : " to ", path.c_str());
    return {};
  }
  std::fprintf(stderr, "pendrelo: recording saved to %s\n", path.c_str());
  if (SDL_Window* w = sdl_->window()) {
    const std::string title = "Sorvane — 記録を保存しました: " + path;
    SDL_SetWindowTitle(w, title.c_str());
  }
  return path;
}

bool RecordingHost::saveRequest(const Message& m) {
  if (m.kind == MsgKind::Command && m.code == kSaveRecordingCommand) {
    saveRecording();
    return true;
  }
  const bool down = m.kind == MsgKind::KeyDown;
  if ((!down && m.kind != MsgKind::KeyUp) || m.code != kSaveRecordingKey) return false;
  if (down && m.param == 0) saveRecording();  // held down: one save per press
  return true;
}

// --- input and the clock -----------------------------------------------------------------------

void RecordingHost::beforeRelease() {
  const uint32_t now = virtualNow();
  if (collected_ && now == lastCollect_) return;
  collected_ = true;
  lastCollect_ = now;
  collectInput(now);
}

void RecordingHost::collectInput(uint32_t now) {
  if (probe_) probe_(now, false);
  std::vector<ScriptEvent> events;
  // Of the pointer's moves in a row only the last is kept: the engine would only have
  // followed the pointer through them, and a moving mouse gives hundreds a second.
  Message m, move;
  bool moved = false;
  while (sdl_->takeMessage(m, 0)) {
    if (m.kind == MsgKind::MouseMove) {
      move = m;
      moved = true;
      continue;
    }
    if (saveRequest(m)) continue;
    if (std::exchange(moved, false)) record(recorder_.lineFor(now, move), events);
    record(recorder_.lineFor(now, m), events);
  }
  if (moved) record(recorder_.lineFor(now, move), events);
  const std::string typed = sdl_->takeTypedText();
  if (!typed.empty()) record(InputRecorder::textLine(now, typed), events);
  if (!events.empty()) addScriptEvents(events);
}

void RecordingHost::record(const std::string& line, std::vector<ScriptEvent>& out) {
  if (line.empty()) return;
  InputScript parsed;
  std::string error;
  if (!parseInputScript(line, parsed, error)) return;  // a text of nothing but spaces
  recorder_.append(line);
  out.insert(out.end(), parsed.events.begin(), parsed.events.end());
}

void RecordingHost::afterAdvance() {
  virtualTotal_ += static_cast<uint32_t>(virtualNow() - lastVirtual_);
  lastVirtual_ = virtualNow();
  showMovieFrame();
  if (paced_) pace();
}

// An idle wait moves the clock no further than the real one has gone when the player acts: the
// input then reaches the engine, and the recording, at the moment it came, not at the end of
// the wait's sleep.
void RecordingHost::waitForEvents(std::optional<uint32_t> deadlineMs) {
  uint32_t step = idleStepMs(deadlineMs);
  if (paced_ && step > 1) {
    const uint64_t target = virtualTotal_ + step;
    const uint64_t real = SDL_GetTicks64() - realBase_;
    if (target > real && SDL_WaitEventTimeout(nullptr, static_cast<int>(target - real)) == 1) {
      const uint64_t woken = SDL_GetTicks64() - realBase_;
      const uint64_t gone = woken > virtualTotal_ ? woken - virtualTotal_ : 0;
      step = static_cast<uint32_t>(std::clamp<uint64_t>(gone, 1, step));
    }
  }
  sleepMs(step);
}

void RecordingHost::pace() {
  const uint64_t real = SDL_GetTicks64() - realBase_;
  if (virtualTotal_ > real) {
    SDL_Delay(static_cast<uint32_t>(virtualTotal_ - real));
  } else if (real - virtualTotal_ > kMaxLagMs) {
    realBase_ += real - virtualTotal_ - kMaxLagMs;
  }
}

// --- movies ------------------------------------------------------------------------------------

bool RecordingHost::movieOpen(MovieByteSource* source, const std::string& path) {
  if (!HeadlessHost::movieOpen(source, path)) return false;
  sdl_->showMovieLayer(movieDriver().picture(), overMovie());
  return true;
}

void RecordingHost::showMovieFrame() {
  MovieDriver& movie = movieDriver();
  if (movie.shown() && movie.takePictureChanged())
    sdl_->showMovieLayer(movie.picture(), overMovie());
}

void RecordingHost::movieClose() {
  const bool wasShown = movieDriver().shown();
  HeadlessHost::movieClose();
  if (wasShown) sdl_->endMovieLayer();
}

// --- sound -------------------------------------------------------------------------------------

bool RecordingHost::openAudio() {
  HeadlessHost::openAudio();
  if (audioDevice_ == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = kCallbackFrames;
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (audioDevice_ == 0) {
    std::fprintf(stderr, "pendrelo: no sound output (%s); the game plays without sound\n",
                 SDL_GetError());
    return true;
  }
  setMixSink([this](const int16_t* frames, uint32_t count) { queueSound(frames, count); });
  return true;
}

void RecordingHost::closeAudio() {
  HeadlessHost::closeAudio();
  setMixSink(nullptr);
  if (audioDevice_ == 0) return;
  SDL_CloseAudioDevice(audioDevice_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioDevice_ = 0;
  audioStarted_ = false;
}

void RecordingHost::queueSound(const int16_t* frames, uint32_t count) {
  // A backlog (the clock ran ahead after a stall) is dropped rather than heard late.
  if (SDL_GetQueuedAudioSize(audioDevice_) > kSoundBacklogBytes) SDL_ClearQueuedAudio(audioDevice_);
  SDL_QueueAudio(audioDevice_, frames, count * kBytesPerFrame);
  if (!audioStarted_ && SDL_GetQueuedAudioSize(audioDevice_) >= kSoundLeadBytes) {
    SDL_PauseAudioDevice(audioDevice_, 0);
    audioStarted_ = true;
  }
}

}  // namespace pendrelo::host::sdl

namespace pendrelo::host {

WindowRun makeRecordingHost(const SdlHostOptions& options, std::string documentsFolder,
                            int64_t wallClockAtStart, std::string recordPath) {
  auto recording =
      std::make_unique<sdl::RecordingHost>(options, std::move(documentsFolder), wallClockAtStart);
  recording->setRecordPath(std::move(recordPath));
  recording->keepScreenshotPicture(false);  // a player's run takes no screenshots
  sdl::RecordingHost* recorder = recording.get();
  return {std::move(recording), [recorder] { return recorder->saveRecording(); }};
}

}  // namespace pendrelo::host
