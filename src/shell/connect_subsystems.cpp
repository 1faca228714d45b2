// The composition root. Lower subsystems never call upward: where a wait must step the
// animations, ask whether a voice plays or redraw the system buttons, it calls a hook kept in
// its own state (InputHooks, OverlayHooks, TextWaits), and this file is the only place that
// fills them. An empty hook is a subsystem that is not built yet; every slot is named below,
// so a subsystem plugs in by replacing its `nullptr` lines with its own functions:
//
//   sound (src/sound)            connectSound: the nine sound hooks of InputHooks
//                                (channelPlayingOnce … volume) and TextSoundHooks.
//   animation (src/anim)         connectAnimation: InputHooks::animStep.
//   stage (src/stage)            connectStage: InputHooks::stageUpdate (the character slots'
//                                step every wait runs); the overlay picture's layer; the
//                                screen filter the noise frames are drawn under.
//   system buttons (src/screens) connectSystemButtons: InputHooks::systemButtonsRedraw and
//                                systemButtonsClick, OverlayHooks::systemButtons.
//   movie (src/movie)            connectMovie: no hook; the waits read e.st.movie directly and
//                                the movie greys Help through core/menus.h.
//   log view (src/text)          connectText: the five log hooks of InputHooks.
//   message box (src/input)      connectInput: OverlayHooks::messageBox.
//   save slots (src/persist)     connectSaves: ShellState::perGameReset, which loading a slot
//                                runs before it restores the game.
//   update check (src/platform)  connectPlatform: ShellState::installedNotNewer, which the
//                                reporters ask for the texts about updates.
//
// What the shell itself calls (frame-timer steps in shell/window_proc.cpp, start-up and
// shutdown in shell/game_loop.cpp and shell/startup.cpp) needs no hook: the shell is the top.
#include "shell/connect_subsystems.h"

#include "anim/anim.h"
#include "core/engine.h"
#include "input/click_wait.h"
#include "input/key_waits.h"
#include "input/message_box.h"
#include "input/overlay.h"
#include "input/timed_waits.h"
#include "platform/update_check.h"
#include "screens/system_buttons.h"
#include "shell/game_loop.h"
#include "sound/sound.h"
#include "stage/background.h"
#include "stage/characters.h"
#include "stage/picture_loaders.h"
#include "text/draw_text.h"
#include "text/glyph.h"
#include "text/log_view.h"
#include "text/macros.h"
#include "text/message_window.h"

namespace pendrelo {
namespace {

// What the waits and the choice box ask of the message windows and the pending lines.
bool currentWindowVisible(Engine& e) {
  return isWindowVisible(e, e.st.text.current_window);
}

bool pointInMessageWindow(Engine& e, int x, int y) {
  return windowAt(e, Point{x, y}) > 0;
}

// Hiding the windows until input leaves the log view's own window list alone: the story's
// windows stay remembered for the view's close.
void showMessageWindows(Engine& e, bool show) {
  if (logViewIsOpen(e)) {
    if (show) {
      showWindow(e, kLogWindow);
    } else {
      hideWindow(e, kLogWindow);
    }
    return;
  }
  if (show)
    restoreWindows(e);
  else
    hideAllWindows(e, false);
}

bool currentWindowHasWaitCursor(Engine& e) {
  Rect r;
  return currentWaitCursorRect(e, r);
}

int pendingLineCount(Engine& e) {
  return static_cast<int>(e.st.text.pendingLines.size());
}

bool pendingLine(Engine& e, int i, std::string& text, int& flag) {
  const auto& lines = e.st.text.pendingLines;
  if (i < 0 || static_cast<size_t>(i) >= lines.size()) return false;
  text = expandTextMacros(e, lines[static_cast<size_t>(i)].text);
  flag = lines[static_cast<size_t>(i)].flag;
  return true;
}

void drawChoiceText(Engine& e, Surface& target, const std::string& text, int x, int y,
                    uint32_t colour) {
  // The choice face is Mincho 24 whatever font the last message used.
  constexpr int kMincho = 1, kWeight = 400, kSize = 24;
  drawTextRun(e, target, text, createTextFont(e.st.text, kMincho, kWeight, kSize), Point{x, y},
              kSize, colour, shadeColour(colour, 0.3));
}

void connectText(Engine& e) {
  TextWaits& w = e.st.text.waits;
  w.typeDelay = [](Engine& e, int delayMs) { return typeDelay(e, delayMs) != 0; };
  w.clickWait = [](Engine& e, ClickWaitKind kind) {
    return clickWait(e, kind != ClickWaitKind::MessageEnd) != 0;
  };
  w.shakePause = [](Engine& e, int tenths) { waitTenths(e, tenths, true); };
  OverlayHooks& o = e.st.graphics.overlays;
  o.messageWindows = drawMessageWindows;
  o.waitCursorRect = currentWaitCursorRect;
  o.textColour = scenarioTextColour;
  InputHooks& h = e.st.input.hooks;
  h.messageWindowVisible = currentWindowVisible;
  h.pointInMessageWindow = pointInMessageWindow;
  h.showMessageWindows = showMessageWindows;
  h.expandText = [](Engine& e, const std::string& text) { return expandTextMacros(e, text); };
  h.currentWindowHasWaitCursor = currentWindowHasWaitCursor;
  h.pendingLineCount = pendingLineCount;
  h.pendingLine = pendingLine;
  h.clearPendingLines = [](Engine& e) { e.st.text.pendingLines.clear(); };
  h.drawChoiceText = drawChoiceText;
  h.drawLabelText = [](Engine& e, Surface& target, const std::string& text, int x, int y,
                       uint32_t colour) {
    drawButtonLabel(e, target, text, Point{x, y}, colour, 0, 0);
  };
  h.choiceParts = [](Engine& e) { return e.st.text.choiceParts; };
  h.logViewOpen = [](Engine& e) { return logViewIsOpen(e); };
  h.logOpenOrScrollUp = openLogOrPageUp;
  h.logScrollDown = logLineDown;
  h.logPageDown = logPageDown;
  // The key or button that closed the view must not reach the wait beneath it.
  h.logClose = [](Engine& e) {
    if (!logViewIsOpen(e)) return;
    e.st.input.cancel_held = false;
    waitKeysReleased(e, false, true, false);
    cancelTooltip(e, true);  // a log line's tooltip has nothing under it any more
    closeLog(e);
  };
  h.logPlayHovered = playHoveredLogLine;
}

void connectInput(Engine& e) {
  OverlayHooks& o = e.st.graphics.overlays;
  o.screenButtons = composeInputLayer;
  o.messageBox = drawMessageBoxLayer;
  e.st.shell.gameMessageBox = [](Engine& e, std::string_view text, int kind) {
    return messageBox(e, text, kind, false);
  };
}

void connectStage(Engine& e) {
  e.st.graphics.overlays.overlayPicture = drawOverlayLayer;
  e.st.graphics.reapplyScreenFilter = reapplyScreenFilter;
  InputHooks& h = e.st.input.hooks;
  h.buttonSheet = [](Engine& e) { return e.st.stage.button_sheet; };
  h.stageUpdate = stageUpdate;
}

void connectAnimation(Engine& e) {
  e.st.input.hooks.animStep = animStep;
}

void connectSystemButtons(Engine& e) {
  InputHooks& h = e.st.input.hooks;
  h.systemButtonsRedraw = updateSystemButtons;
  h.systemButtonsClick = [](Engine& e, int, int) { return clickSystemButton(e); };
  h.systemButtonTip = [](Engine& e, Point point, std::string& text) {
    text.clear();
    int id = systemButtonAt(e, point);
    int entry = systemButtonTooltip(e, id);
    if (entry >= 0) loadHelpText(e, entry, text);
    return id;
  };
  e.st.graphics.overlays.systemButtons = drawSystemButtons;
}

void connectSound(Engine& e) {
  InputHooks& h = e.st.input.hooks;
  h.channelPlayingOnce = channelPlayingOnce;
  h.effectsPlayingOnce = effectsPlayingOnce;
  h.stopChannel = [](Engine& e, int slot) { channelStop(e, slot, 0); };
  h.replayVoice = replayVoice;
  // A line of the log view played again: its own voice once, on the voice slot.
  h.playVoice = [](Engine& e, int voice) { return soundPlayWith(e, voice, 0, 0, 1, true) >= 0; };
  h.bgmIsPlaying = bgmIsPlaying;
  h.bgmClearLoop = [](Engine& e) { bgmClearLoop(e); };
  h.bgmStopNow = bgmStopNow;
  h.setVolume = setConfiguredVolume;
  h.musicVolumeAgain = [](Engine& e) { applyConfiguredVolume(e, 1); };
  h.volume = configuredVolume;
  // The message window: the speakers of a name line, the line's voice, and the background
  // voices' return once the message has been read.
  TextSoundHooks& t = e.st.text.sound;
  t.speakerLine = speakerLine;
  t.lineVoice = playLineVoice;
  t.messageRead = backgroundVoicesResume;
}

void connectMovie(Engine&) {}

void connectSaves(Engine& e) {
  e.st.shell.perGameReset = perGameReset;
}

void connectPlatform(Engine& e) {
  e.st.shell.installedNotNewer = installedNotNewer;
}

}  // namespace

void connectSubsystems(Engine& e) {
  connectPlatform(e);
  connectText(e);
  connectInput(e);
  connectStage(e);
  connectAnimation(e);
  connectSystemButtons(e);
  connectSound(e);
  connectMovie(e);
  connectSaves(e);
}

}  // namespace pendrelo
