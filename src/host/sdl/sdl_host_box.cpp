// The system message box of the SDL host: drawn over the last presented picture inside the
// game window, with its own modal loop. The engine is not dispatched while it is open (the
// host cannot call into it); window changes are queued for it and timers coalesce, so it sees
// them when the box is answered. Presses and the pointer belong to the box.
#include <cstdio>
#include <string>

#include "host/sdl/key_map.h"
#include "host/sdl/sdl_host_impl.h"

namespace pendrelo::host::sdl {
namespace {

constexpr int kBoxFontPixels = 16;
constexpr int kWaitSliceMs = 100;
constexpr Rect kWholePicture{0, 0, kPictureWidth, kPictureHeight};

Answer consoleMessageBox(std::string_view caption, std::string_view text, Buttons buttons) {
  const Answer answer = buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
  std::fprintf(stderr, "[%.*s] %.*s -> %s (no display)\n", static_cast<int>(caption.size()),
               caption.data(), static_cast<int>(text.size()), text.data(),
               answer == Answer::Ok ? "OK" : "yes");
  return answer;
}

}  // namespace

Answer SdlHost::messageBox(std::string_view caption, std::string_view text, Buttons buttons) {
  if (!visible_) return consoleMessageBox(caption, text, buttons);
  if (window_ && presenter_ && boxFontReady()) return drawnMessageBox(caption, text, buttons);
  if (std::optional<Answer> answer = sdlMessageBox(caption, text, buttons)) return *answer;
  return consoleMessageBox(caption, text, buttons);
}

bool SdlHost::boxFontReady() {
  if (!boxFontTried_) {
    boxFontTried_ = true;
    boxFont_ = BoxFont::open(dialogFontFile(), kBoxFontPixels);
  }
  return boxFont_ != nullptr;
}

FontFile SdlHost::dialogFontFile() {
  return dialogFont_.valid() ? dialogFont_.get() : findDialogFont();
}

std::optional<Answer> SdlHost::sdlMessageBox(std::string_view caption, std::string_view text,
                                             Buttons buttons) {
  const std::string title(caption.empty() ? std::string_view("エラー") : caption);
  const std::string message(text);
  SDL_Window* parent = window_.get();
  if (buttons == Buttons::Ok) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(),
                                 parent) != 0) {
      return std::nullopt;
    }
    return Answer::Ok;
  }
  const SDL_MessageBoxButtonData choices[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(Answer::Yes), "はい"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(Answer::No), "いいえ"},
  };
  const SDL_MessageBoxData data{
      SDL_MESSAGEBOX_INFORMATION, parent, title.c_str(), message.c_str(), 2, choices, nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return std::nullopt;
  // Closing SDL's box without a button (-1) counts as "no", like the close box of ours.
  return pressed == static_cast<int>(Answer::Yes) ? Answer::Yes : Answer::No;
}

Answer SdlHost::drawnMessageBox(std::string_view caption, std::string_view text, Buttons buttons) {
  // A box nobody can see cannot be answered: show the window for it.
  const Uint32 flags = SDL_GetWindowFlags(window_.get());
  const bool wasHidden = (flags & SDL_WINDOW_SHOWN) == 0;
  if (wasHidden) SDL_ShowWindow(window_.get());
  if (flags & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_.get());

  const BoxLayout layout = layoutBox(*boxFont_, caption, text, buttons);
  BoxInteraction box(layout);
  std::optional<Answer> answer;
  bool redraw = true;
  while (!answer) {
    if (redraw) {
      Canvas canvas = shownPicture();
      drawBox(canvas, *boxFont_, layout, box);
      showCanvas(canvas, layout.panel);
      redraw = false;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kWaitSliceMs) != 0) answer = boxEvent(event, box, redraw);
  }
  showCanvas(shownPicture(), layout.panel);
  if (wasHidden) SDL_HideWindow(window_.get());
  return *answer;
}

std::optional<Answer> SdlHost::boxEvent(const SDL_Event& event, BoxInteraction& box, bool& redraw) {
  const Viewport view = viewport();
  switch (event.type) {
    case SDL_KEYDOWN:
      redraw = true;
      return box.keyDown(virtualKey(event.key.keysym), event.key.repeat != 0);
    case SDL_CONTROLLERBUTTONDOWN: {
      // A pad answers the box as the keys its buttons stand for; B (the right button) as Esc.
      PadButton button;
      if (!padButtonOf(event.cbutton.button, button)) return std::nullopt;
      redraw = true;
      Message m = padMessage(button, true, 0, 0);
      return box.keyDown(m.kind == MsgKind::RButtonDown ? vk::kEscape : m.code, false);
    }
    case SDL_MOUSEMOTION:
      redraw = true;
      box.mouseMove(toPictureX(view, event.motion.x), toPictureY(view, event.motion.y));
      return std::nullopt;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      redraw = true;
      const int x = toPictureX(view, event.button.x), y = toPictureY(view, event.button.y);
      if (event.type == SDL_MOUSEBUTTONUP) return box.mouseUp(x, y);
      box.mouseDown(x, y);
      return std::nullopt;
    }
    default:
      break;
  }
  // Window changes still reach the engine later; the close box answers the box.
  handleWindowEvent(event);
  controllers_->deviceEvent(event);
  Translation translation;
  translator_.translate(event, view, nowMs(), translation);
  std::optional<Answer> answer;
  for (const Message& m : translation.messages) {
    if (m.kind == MsgKind::Close) {
      answer = box.closeAnswer();
    } else if (m.kind != MsgKind::MouseWheel) {
      core_.pushInput(m);  // key releases too, so no key stays held in the engine's flags
    }
  }
  if (translation.exposed) {
    core_.invalidate(kWholePicture);
    redraw = true;
  }
  return answer;
}

}  // namespace pendrelo::host::sdl
