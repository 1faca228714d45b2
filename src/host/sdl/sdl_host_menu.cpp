// The SDL host's menu bar (a strip above the picture in a window, a strip over the picture's
// top in full screen, shown only when the engine asks), the window modes and the cursor.
// The menu never blocks the engine: its pop-up is drawn over the picture and tracked inside
// the host's pump, and a chosen item reaches the engine as a Command message.
#include <algorithm>

#include "host/sdl/key_map.h"
#include "host/sdl/sdl_host_impl.h"

namespace pendrelo::host::sdl {
namespace {

constexpr Rect kWholePicture{0, 0, kPictureWidth, kPictureHeight};

bool overlaps(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

Rect unite(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The game's own cursor pictures belong to the original title; the system's shapes stand in.
SDL_SystemCursor systemCursorOf(CursorShape shape) {
  switch (shape) {
    case CursorShape::Wait:
      return SDL_SYSTEM_CURSOR_WAIT;
    case CursorShape::Auto:
      return SDL_SYSTEM_CURSOR_WAITARROW;
    case CursorShape::Skip:
      return SDL_SYSTEM_CURSOR_HAND;
    case CursorShape::Normal:
      break;
  }
  return SDL_SYSTEM_CURSOR_ARROW;
}

}  // namespace

int SdlHost::stripRows() const {
  return (window_ && menuFont_ && !menuBar_.empty() && !isFullScreen()) ? kMenuStripHeight : 0;
}

bool SdlHost::menuFontReady() {
  if (!menuFontTried_ && visible_) {
    menuFontTried_ = true;
    menuFont_ = BoxFont::open(dialogFontFile(), kMenuFontPixels);
  }
  return menuFont_ != nullptr;
}

void SdlHost::setMenuBar(const std::vector<MenuBarItem>& bar) {
  const int before = stripRows();
  menuBar_ = bar;
  if (!menuBar_.empty()) menuFontReady();
  const int open = menuTracker_.open();
  if (open >= static_cast<int>(menuBar_.size()) ||
      (open >= 0 && !menuBar_[static_cast<size_t>(open)].enabled)) {
    menuTracker_.close();
  }
  if (window_ && stripRows() != before) keepFixedSize();
  redrawMenu();
}

void SdlHost::showMenuStrip(bool show) {
  stripShown_ = show && isFullScreen();
  if (!stripShown_) menuTracker_.close();
  if (stripShown_ && pendingMnemonic_ != 0) {
    bool taken = false;
    if (std::optional<int32_t> command = menuTracker_.mnemonic(menuBar_, pendingMnemonic_, taken))
      chooseCommand(*command);
  }
  pendingMnemonic_ = 0;
  redrawMenu();
}

void SdlHost::redrawMenu() {
  if (!window_ || !presenter_) return;
  if (menuFont_) {
    menuLayout_ = layoutMenu(*menuFont_, menuBar_, kPictureWidth, menuTracker_.open());
  }
  // The whole picture again: it also wipes a pop-up or a strip that has just gone.
  forgetMenuCanvases();
  showCanvas(shownPicture(), kWholePicture);
}

void SdlHost::forgetMenuCanvases() {
  windowCanvas_ = Canvas();
  stripCanvas_ = Canvas();
}

void SdlHost::drawMenuOverlays(Canvas& target, Rect& shown) {
  if (!menuFont_ || menuBar_.empty()) return;
  const Rect strip{0, 0, target.width, kMenuStripHeight};
  if ((stripRows() > 0 || stripShown_) && overlaps(shown, strip)) {
    drawMenuStrip(target, *menuFont_, menuBar_, menuLayout_, menuTracker_);
    shown = unite(shown, strip);
  }
  if (menuTracker_.isOpen() && overlaps(shown, menuLayout_.popup)) {
    drawMenuPopup(target, *menuFont_, menuBar_, menuLayout_, menuTracker_);
    shown = unite(shown, menuLayout_.popup);
  }
}

void SdlHost::chooseCommand(int32_t command) {
  Message m;
  m.kind = MsgKind::Command;
  m.code = command;
  m.time = nowMs();
  core_.pushInput(m);
}

bool SdlHost::menuEvent(const SDL_Event& event) {
  if (!window_ || menuBar_.empty() || !menuFont_) return false;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      return menuPointer(event, event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return menuPointer(event, event.button.x, event.button.y);
    case SDL_KEYDOWN:
      return menuKey(event.key);
    case SDL_KEYUP:
      return menuTracker_.isOpen();
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && menuTracker_.isOpen()) {
        menuTracker_.close();
        redrawMenu();
      }
      return false;
    default:
      return false;
  }
}

// Pointer events over the strip, and every one while a pop-up is open, belong to the menu.
bool SdlHost::menuPointer(const SDL_Event& event, int x, int y) {
  const Viewport view = viewport();
  const int cx = toPictureX(view, x), cy = toCanvasY(view, y);
  const bool overStrip = (stripRows() > 0 || stripShown_) && cx >= 0 && cx < kPictureWidth &&
                         cy >= 0 && cy < kMenuStripHeight;
  if (!menuTracker_.isOpen() && !overStrip) return false;
  std::optional<int32_t> command;
  if (event.type == SDL_MOUSEMOTION) {
    if (menuTracker_.hover(menuBar_, menuLayout_, cx, cy)) redrawMenu();
    return true;
  }
  if (event.button.button != SDL_BUTTON_LEFT) {
    if (event.type == SDL_MOUSEBUTTONDOWN && menuTracker_.isOpen()) {
      menuTracker_.close();
      redrawMenu();
    }
    return true;
  }
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    bool over = false;
    command = menuTracker_.press(menuBar_, menuLayout_, cx, cy, over);
  } else {
    command = menuTracker_.release(menuBar_, menuLayout_, cx, cy);
  }
  redrawMenu();
  if (command) chooseCommand(*command);
  return true;
}

bool SdlHost::menuKey(const SDL_KeyboardEvent& key) {
  const int32_t code = virtualKey(key.keysym);
  if (menuTracker_.isOpen()) {
    if (std::optional<int32_t> command = menuTracker_.key(menuBar_, code)) chooseCommand(*command);
    redrawMenu();
    return true;
  }
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  if (!alt || key.repeat != 0 || code < 'A' || code > 'Z') return false;
  if (isFullScreen() && !stripShown_) {
    // The engine decides whether the strip may show; the pop-up opens when it does.
    pendingMnemonic_ = static_cast<char32_t>(code);
    return false;
  }
  bool taken = false;
  std::optional<int32_t> command =
      menuTracker_.mnemonic(menuBar_, static_cast<char32_t>(code), taken);
  if (!taken) return false;
  redrawMenu();
  if (command) chooseCommand(*command);
  // The engine still hears the system key and drops its held keys, as a window's would.
  return false;
}

bool SdlHost::setFullScreen(bool on, int32_t x, int32_t y) {
  if (!window_) return false;
  if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    return false;
  menuTracker_.close();
  stripShown_ = false;
  pendingMnemonic_ = 0;
  if (!on) {
    int w = 0, h = 0;
    windowedSize(w, h);
    SDL_SetWindowSize(window_.get(), w, h);
    if (x >= 0 && y >= 0) SDL_SetWindowPosition(window_.get(), x, y);
  }
  redrawMenu();
  return true;
}

void SdlHost::allowScreenSaver(bool allow) {
  if (!video_) return;
  if (allow)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

void SdlHost::setCursor(CursorShape shape) {
  if (!window_ || (cursorMade_ && shape == cursor_)) return;
  SDL_Cursor*& cursor = cursors_[static_cast<int>(shape)];
  if (cursor == nullptr) cursor = SDL_CreateSystemCursor(systemCursorOf(shape));
  if (cursor != nullptr) SDL_SetCursor(cursor);
  cursor_ = shape;
  cursorMade_ = true;
}

void SdlHost::showCursor(bool show) {
  if (video_) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace pendrelo::host::sdl
