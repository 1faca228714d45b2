#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "host/folders.h"
#include "host/sdl/cpu_features.h"
#include "host/sdl/present_path.h"
#include "host/sdl/sdl_host_impl.h"
#include "host/sdl/x11_probe.h"
#include "host/startup_timings.h"

namespace pendrelo::host {

std::unique_ptr<Host> makeSdlHost(const SdlHostOptions& options) {
  return std::make_unique<sdl::SdlHost>(options);
}

}  // namespace pendrelo::host

namespace pendrelo::host::sdl {
namespace {

constexpr Rect kWholePicture{0, 0, kPictureWidth, kPictureHeight};
// The longest single sleep of an idle wait; the frame timer always comes sooner.
constexpr int64_t kMaxIdleWaitMs = 1000;

void setHints() {
  // The window's close box asks the engine; closing it must not end SDL's event loop.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The engine decides itself when to minimise, and expects no implicit mouse capture.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // The click that activates the window reaches the engine, as it did on its first platform.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Ctrl+C and SIGTERM end the process as for any program (the kernel drops the instance
  // lock); turned into a close box they would wait on a question nobody may be there to see.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The engine turns the screen saver off itself while the game runs (and on again after).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

// SDL falls back to drivers that show nothing when there is no display. Nobody could see the
// window or answer a box there, so they count as no display unless asked for by name.
bool invisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 ||
         SDL_strcmp(driver, "dummy") == 0;
}

}  // namespace

SdlHost::SdlHost(const SdlHostOptions& options)
    : dialogFont_(std::async(std::launch::async, [] { return findDialogFont(); }).share()),
      options_(options) {
  setHints();
  // No SDL_INIT_TIMER: its thread serves only SDL_AddTimer, and the engine's timers run on
  // the event core; the clock and SDL_Delay work without it.
  SDL_Init(SDL_INIT_EVENTS);
  video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (video_ && invisibleDriver()) {
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      video_ = false;
    }
    visible_ = false;
  } else {
    visible_ = video_;
  }
  controllers_ = std::make_unique<GameControllers>();
}

SdlHost::~SdlHost() {
  closeAudio();
  closeWindow();
  controllers_.reset();
  SDL_Quit();
}

// --- clock -----------------------------------------------------------------------------------

uint32_t SdlHost::nowMs() {
  return static_cast<uint32_t>(SDL_GetTicks64());
}
void SdlHost::sleepMs(uint32_t ms) {
  SDL_Delay(ms);
  stepMovie();
}

void SdlHost::waitForEvents(std::optional<uint32_t> deadlineMs) {
  // Drained first, so that an event the engine has not taken yet cannot end every wait at once.
  pumpEvents();
  const uint32_t now = nowMs();
  // A movie's pictures are stepped from the main thread, at the waits' 1 ms beat.
  if (movie_.shown() || core_.hasPending(now)) {
    sleepMs(1);
    return;
  }
  int64_t wait = std::min<int64_t>(kMaxIdleWaitMs, core_.msUntilNextTimer(now));
  if (deadlineMs) wait = std::min<int64_t>(wait, static_cast<int32_t>(*deadlineMs - now));
  if (wait > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
}

void SdlHost::wakeMainThread() {
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

int64_t SdlHost::wallSeconds() {
  return static_cast<int64_t>(std::time(nullptr));
}

// --- window ----------------------------------------------------------------------------------

bool SdlHost::createWindow(const WindowSpec& spec) {
  if (!video_ || window_) return false;
  SDL_Rect usable{0, 0, 0, 0};
  SDL_GetDisplayUsableBounds(0, &usable);
  const char* forced = std::getenv("PENDRELO_SCALE");
  scale_ = chooseScale(usable.w, usable.h, forced);
  float dpi = 0;
  if ((forced == nullptr || *forced == '\0') && SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0) {
    // A dense display shows the picture at its density, as far as the desktop has room.
    const int fits = std::min(usable.w / kPictureWidth, usable.h / kPictureHeight);
    scale_ = std::max(scale_, std::min(densityScale(dpi), std::max(1, fits)));
  }
  // Resizable only so that window managers offer the maximise box; sizes snap back. High DPI:
  // the window is measured in points and drawn in pixels, so no compositor ever blurs it.
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (spec.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int x = spec.x < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : spec.x;
  const int y = spec.y < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : spec.y;
  window_.reset(SDL_CreateWindow(spec.title.c_str(), x, y, kPictureWidth * scale_,
                                 kPictureHeight * scale_, flags));
  if (!window_ || !openPresenter()) {
    closeWindow();
    return false;
  }
  int points = 0, pixels = 0, unused = 0;
  SDL_GetWindowSize(window_.get(), &points, &unused);
  SDL_GetWindowSizeInPixels(window_.get(), &pixels, &unused);
  pixelsPerPoint_ = points > 0 ? std::max(1, pixels / points) : 1;
  // Text input would let an input method swallow Space and Return; name entry turns it on.
  SDL_StopTextInput();
  showCanvas(frame_, kWholePicture);
  return true;
}

// Chosen from what the machine and the environment say, never by trying GL: loading it is
// the very cost the window-surface path avoids. A path that cannot open gives way to the other.
bool SdlHost::openPresenter() {
  PathFacts facts = environmentFacts();
  if (facts.forced.empty() && facts.renderDriver.empty() && !facts.softwareGl && facts.renderNode) {
    facts.virtualX = onVirtualXServer(window_.get());
  }
  const PathChoice choice = choosePresentPath(facts);
  if (!choice.warning.empty()) std::fprintf(stderr, "pendrelo: %s\n", choice.warning.c_str());
  const bool accelerated = choice.path == PresentPath::Accelerated;
  presenter_ =
      accelerated ? makeRendererPresenter(window_.get()) : makeSurfacePresenter(window_.get());
  if (!presenter_) {
    presenter_ =
        accelerated ? makeSurfacePresenter(window_.get()) : makeRendererPresenter(window_.get());
  }
  if (!presenter_) return false;
  if (options_.timings) {
    noteStartupStep(std::string("presentation: ") + pathName(presenter_->path()) + " (" +
                    (presenter_->path() == choice.path ? choice.reason : "the other failed") + ")");
  }
  return true;
}

void SdlHost::closeWindow() {
  presenter_.reset();
  window_.reset();
  for (SDL_Cursor*& cursor : cursors_) {
    if (cursor != nullptr) SDL_FreeCursor(cursor);
    cursor = nullptr;
  }
}

void SdlHost::destroyWindow() {
  if (!window_) return;
  closeWindow();
  Message destroy;
  destroy.kind = MsgKind::Destroy;
  destroy.time = nowMs();
  core_.post(destroy);
}

void SdlHost::showWindow(bool show) {
  if (!window_) return;
  if (show) {
    SDL_ShowWindow(window_.get());
    render();
  } else {
    SDL_HideWindow(window_.get());
  }
}

void SdlHost::raiseWindow() {
  if (window_) SDL_RaiseWindow(window_.get());
}

void SdlHost::minimiseWindow() {
  if (window_) SDL_MinimizeWindow(window_.get());
}

void SdlHost::restoreWindow() {
  if (window_) SDL_RestoreWindow(window_.get());
}

WindowStatus SdlHost::windowStatus() {
  WindowStatus status;
  if (!window_) return status;
  const Uint32 flags = SDL_GetWindowFlags(window_.get());
  status.exists = true;
  status.visible = (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_HIDDEN) == 0;
  status.minimised = (flags & SDL_WINDOW_MINIMIZED) != 0;
  status.focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
  status.active = status.focused;  // the game window is the process's only window
  return status;
}

ScreenSize SdlHost::screenSize() {
  SDL_DisplayMode mode{};
  if (!video_ || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {kPictureWidth, kPictureHeight};
  return {mode.w, mode.h};
}

void SdlHost::warpPointer(int32_t x, int32_t y) {
  if (!window_) return;
  Viewport v = viewport();
  SDL_WarpMouseInWindow(window_.get(), (v.x + x * v.scale + v.scale / 2) / v.pixelsPerPoint,
                        (v.y + (y + v.top) * v.scale + v.scale / 2) / v.pixelsPerPoint);
}

Viewport SdlHost::viewport() const {
  int w = kPictureWidth * scale_, h = kPictureHeight * scale_;
  if (presenter_) presenter_->outputSize(w, h);
  Viewport view =
      fitViewport(w, h, isFullScreen() ? kMaxScale : scale_ * pixelsPerPoint_, stripRows());
  view.pixelsPerPoint = pixelsPerPoint_;
  return view;
}

bool SdlHost::isFullScreen() const {
  return window_ && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlHost::windowedSize(int& w, int& h) const {
  w = kPictureWidth * scale_;
  h = (kPictureHeight + stripRows()) * scale_;
}

// A size the player dragged is put back; maximised, full-screen and minimised windows keep
// theirs (the engine answers the maximise box itself).
void SdlHost::keepFixedSize() {
  const Uint32 flags = SDL_GetWindowFlags(window_.get());
  if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return;
  int w = 0, h = 0, wantW = 0, wantH = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  windowedSize(wantW, wantH);
  if (w != wantW || h != wantH) SDL_SetWindowSize(window_.get(), wantW, wantH);
}

// --- queue -----------------------------------------------------------------------------------

bool SdlHost::setTimer(int id, uint32_t periodMs) {
  core_.setTimer(id, periodMs, nowMs());
  return true;
}

void SdlHost::handleWindowEvent(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT && window_ &&
      event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    keepFixedSize();
  }
}

void SdlHost::setTextInput(bool on) {
  textInputOn_ = on;
  typed_.clear();
  composition_.clear();
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void SdlHost::setTextInputArea(Rect area) {
  const Rect shown = toWindowRect(viewport(), area);
  SDL_Rect r{shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top};
  SDL_SetTextInputRect(&r);
}

void SdlHost::handleTextEvent(const SDL_Event& event) {
  if (!textInputOn_) return;
  if (event.type == SDL_TEXTINPUT) {
    typed_ += event.text.text;
    composition_.clear();
  } else if (event.type == SDL_TEXTEDITING) {
    composition_ = event.edit.text;
  }
}

void SdlHost::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    handleWindowEvent(event);
    handleTextEvent(event);
    controllers_->deviceEvent(event);
    if (menuEvent(event)) continue;
    Translation translation;
    translator_.translate(event, viewport(), nowMs(), translation);
    for (const Message& m : translation.messages) core_.pushInput(m);
    if (translation.exposed) {
      render();
      core_.invalidate(kWholePicture);
    }
  }
}

bool SdlHost::takeMessage(Message& out, int32_t preferUser) {
  pumpEvents();
  stepMovie();
  return core_.take(out, preferUser, nowMs());
}

// --- presentation ----------------------------------------------------------------------------

void SdlHost::present(const PictureView& picture, Rect rect) {
  rect = clipTo(frame_, rect);
  if (rect.empty()) return;
  copyPicture(picture, rect, frame_);
  if (window_ && movieShown() && !overMovie_.empty() && !movieCanvas_.pixels.empty()) {
    copyOverMovie(rect);
    showCanvas(movieCanvas_, rect);
  }
  if (!window_ || movieShown()) return;  // the movie covers the game until it closes
  showCanvas(frame_, rect);
  noteFirstFrame();
}

void SdlHost::noteFirstFrame() {
  if (options_.timings && !firstFrameShown_ && windowStatus().visible) {
    firstFrameShown_ = true;
    noteStartupStep("first frame presented");
  }
}

// Without a menu on screen the canvas goes to the window as it is. A window's menu bar is a
// strip canvas of its own shown above the picture's; only what is drawn over the picture (the
// full-screen strip, an open pop-up) needs a composed copy of the picture, which is dropped
// again when the menu closes.
void SdlHost::showCanvas(const Canvas& canvas, Rect rect) {
  if (!presenter_) return;
  // Nothing is drawn into a hidden window (the black picture of a new window, the menu bar
  // being set up, a picture before the window shows): the window's first showing draws it all,
  // once, where start-up would otherwise hand the X server two whole windows nobody sees.
  if ((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_SHOWN) == 0) {
    drawWholeNext_ = true;
    return;
  }
  if (drawWholeNext_) {
    drawWholeNext_ = false;
    rect = {0, 0, canvas.width, canvas.height};
    forgetMenuCanvases();  // made again below, the menu strip with it
  }
  const int top = stripRows();
  const bool overPicture = stripShown_ || menuTracker_.isOpen();
  if (!overPicture) windowCanvas_ = Canvas();
  if (top == 0 && !overPicture) {
    stripCanvas_ = Canvas();
    presenter_->show(canvas, rect, viewport());
    return;
  }
  Canvas& target = overPicture ? windowCanvas_ : stripCanvas_;
  const int rows = overPicture ? canvas.height + top : top;
  const bool whole = target.width != canvas.width || target.height != rows;
  if (whole) {
    target = Canvas(canvas.width, rows);
    rect = {0, 0, canvas.width, canvas.height};
  }
  rect = clipTo(canvas, rect);
  if (overPicture) {
    for (int y = rect.top; y < rect.bottom; ++y)
      std::copy(canvas.row(y) + rect.left, canvas.row(y) + rect.right,
                windowCanvas_.row(y + top) + rect.left);
  }
  // A new canvas is shown whole, the strip's rows with it.
  const int shownRows = canvas.height + top;
  Rect shown = whole ? Rect{0, 0, canvas.width, shownRows}
                     : Rect{rect.left, rect.top + top, rect.right, rect.bottom + top};
  drawMenuOverlays(target, shown);
  if (overPicture) {
    presenter_->show(windowCanvas_, shown, viewport());
  } else {
    presenter_->show(StackedCanvas(stripCanvas_, canvas), shown, viewport());
  }
}

size_t SdlHost::canvasBytes() const {
  size_t pixels = 0;
  for (const Canvas* c : {&frame_, &stripCanvas_, &windowCanvas_, &movieCanvas_})
    pixels += c->pixels.capacity();
  return pixels * sizeof(uint32_t);
}

const Canvas& SdlHost::shownPicture() const {
  return movieShown() && !movieCanvas_.pixels.empty() ? movieCanvas_ : frame_;
}

void SdlHost::render() {
  showCanvas(shownPicture(), kWholePicture);
}

// --- processes, folders, system ----------------------------------------------------------------

bool SdlHost::acquireInstanceLock(uint32_t timeoutMs) {
  if (lock_.acquire(instanceLockPath(options_.homeFolder), timeoutMs)) return true;
  errno = lock_.lastError();
  return false;
}

std::string SdlHost::tempFolder() {
  // Made once: the fallback folder is a fresh one on every call.
  if (tempFolder_.empty()) tempFolder_ = engineTempFolder(options_.homeFolder);
  return tempFolder_;
}

std::string SdlHost::currentFolder() {
  return processCurrentFolder();
}
uint32_t SdlHost::cpuFeatures() {
  return processorFeatures();
}
long SdlHost::lastError() {
  return errno;
}

}  // namespace pendrelo::host::sdl
