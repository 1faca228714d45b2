// Key and mouse flags set by the window procedure and read by the waits, the skip and auto
// modes, the choice box and the scenario's screen buttons.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

// What the waits ask of subsystems built elsewhere (text, log view, sound, stage, animation,
// system buttons). An empty hook is a subsystem that is not there yet: nothing is shown, nothing
// plays, nothing is open. connectSubsystems (shell/connect_subsystems.h) installs the real ones.
struct InputHooks {
  // Message windows and the read-back log view.
  std::function<bool(Engine& e)> messageWindowVisible;  // the current window is on screen
  std::function<bool(Engine& e, int x, int y)> pointInMessageWindow;
  std::function<void(Engine& e, bool show)> showMessageWindows;  // hide until input and back
  std::function<bool(Engine& e)> currentWindowHasWaitCursor;
  std::function<bool(Engine& e)> logViewOpen;
  std::function<void(Engine& e)> logOpenOrScrollUp;
  std::function<void(Engine& e)> logScrollDown;
  std::function<void(Engine& e)> logPageDown;
  std::function<void(Engine& e)> logClose;
  std::function<void(Engine& e)> logPlayHovered;  // Enter or V over a voiced line of the view
  // The pending lines of the next message (choice items, button texts).
  std::function<int(Engine& e)> pendingLineCount;
  // Text (Shift-JIS, macros expanded) and line flag of pending line i.
  std::function<bool(Engine& e, int i, std::string& text, int& flag)> pendingLine;
  std::function<void(Engine& e)> clearPendingLines;
  std::function<std::string(Engine& e, const std::string& text)> expandText;
  // Draws Shift-JIS text in the choice face ("ＭＳ 明朝" 24) or the label face ("ＭＳ ゴシック"
  // 24) onto a B,G,R(A) surface; colour 0x00BBGGRR.
  std::function<void(Engine& e, Surface& target, const std::string& text, int x, int y,
                     uint32_t colour)>
      drawChoiceText;
  std::function<void(Engine& e, Surface& target, const std::string& text, int x, int y,
                     uint32_t colour)>
      drawLabelText;
  // Stage and animation steps every wait runs.
  std::function<void(Engine& e)> animStep;
  std::function<void(Engine& e)> stageUpdate;
  // System buttons of the message window.
  std::function<void(Engine& e)> systemButtonsRedraw;
  std::function<bool(Engine& e, int x, int y)> systemButtonsClick;  // true: a button took it
  // The system button under the point (its id, -1 none) and its tooltip text (empty: none).
  std::function<int(Engine& e, Point point, std::string& text)> systemButtonTip;
  // Sound: the voice channel is 1; -1 asks for "the voice or any effect".
  std::function<bool(Engine& e, int channel)> channelPlayingOnce;
  std::function<bool(Engine& e)> effectsPlayingOnce;
  std::function<void(Engine& e, int channel)> stopChannel;
  std::function<void(Engine& e)> replayVoice;
  std::function<bool(Engine& e, int voice)> playVoice;  // a logged voice again; false: none
  std::function<bool(Engine& e)> bgmIsPlaying;
  std::function<void(Engine& e)> bgmClearLoop;
  std::function<void(Engine& e)> bgmStopNow;
  std::function<void(Engine& e, int channel, int value)> setVolume;
  std::function<void(Engine& e)> musicVolumeAgain;  // slot 0 at its volume, halved or not
  std::function<int(Engine& e, int channel)> volume;
  // Loads the choice-parts picture (its number is the scenario's); empty when missing.
  std::function<Surface(Engine& e)> choiceParts;
  std::function<Surface(Engine& e)> buttonSheet;
};

constexpr int kChoiceItemHeight = 33;
constexpr int kMaxChoiceItems = 32;

// The choice box on screen.
struct ChoiceBox {
  int32_t textLeft = 50;
  int32_t textTop = 5;
  int32_t itemGap = 3;
  int32_t itemHeight = kChoiceItemHeight;
  uint8_t count = 0;
  uint8_t maxLength = 0;
  int32_t selected = -1;
  std::vector<std::string> texts;
  std::vector<uint8_t> states;  // 7 enabled, 0 disabled, 6 the hint item
  int32_t boxState = 2;         // 0 shown, 2 hidden
  Rect rect;                    // on the screen
  std::vector<uint8_t> image;   // B,G,R bottom-up, the box as drawn
  int pressed = -1;             // the item drawn pressed
};

enum ItemState : uint8_t { kItemDisabled = 0, kItemHint = 6, kItemEnabled = 7 };
enum ButtonType : int32_t {
  kButtonFree = 0,
  kButtonPicture = 1,
  kButtonNoPress = 2,
  kButtonPictureOnly = 3,
  kButtonSlider = 4,
  kButtonLabel = 5,
};
constexpr int kScreenButtonCount = 100;
constexpr uint32_t kButtonHintOnly = 0x1;
constexpr uint32_t kButtonInactive = 0x80000000u;

struct ScreenButton {
  uint32_t flags = 0;
  int32_t type = kButtonFree;
  int32_t rectX = 0, rectY = 0, rectW = 0, rectH = 0;
  int32_t destX = 0, destY = 0;
  int32_t srcX = 0, srcY = 0;
  int32_t width = 0, height = 0;
};

struct SliderRecord {
  int32_t value = 0, minimum = 0, maximum = 0;
  int32_t volumeFlag = 0, channel = 0;
};

struct ThumbnailRecord {
  int32_t index = -1, x = 0, y = 0;
};

// The in-game message box and the tooltip (one at a time).
struct MessageBoxState {
  int box_mode = 0;  // 0 none, 1 tooltip, 2 message box in the main window, 3 over a movie
  int box_kind = 0;
  int box_buttons = 0;
  int box_choice = -1;
  bool box_pressed = false;
  Rect box_rect{};                 // on the screen
  std::vector<uint8_t> boxPixels;  // B,G,R,A bottom-up, box_image's pixels
  Surface box_image;
  Surface framePicture, buttonPicture;  // entries 0 and 1 of the help archive, kept
  int32_t tooltip_shown_at = -1, tooltip_idle_since = -1, tooltip_target = -1;
};

enum SelectionMode : int { kSelectNone = 0, kSelectChoice = 1, kSelectButtons = 2 };

struct InputState {
  bool click_flag = false;
  bool enter_held = false;
  bool space_held = false;
  bool cancel_held = false;
  bool esc_held = false;
  bool keypad0_held = false;
  bool page_up_held = false;
  bool page_down_held = false;
  bool end_held = false;
  bool home_held = false;
  bool ctrl_skip = false;
  bool skipAllWaits = false;  // a cancel during block 6's waits ends the rest of them at once
  int wheel = -1;             // -1 until a wheel message: 0 would read as a turn towards the player
  int left_clicks = 0;
  int right_clicks = 0;
  int hit_zone = 0;
  bool ignore_next_click = false;
  int mouseX = 0, mouseY = 0;

  // Key and button state as the messages left it (what the waits poll), and the keys pressed
  // since they were last asked about.
  std::bitset<256> keyDown;
  std::bitset<256> keyPressedSince;
  bool leftDown = false, rightDown = false;

  // Skip and auto modes and the waits' own state.
  bool skip_mode = false;
  bool auto_mode = false;
  uint32_t auto_deadline = 0;
  int cursor_blink = 0;
  uint32_t time_stamp = 0;
  bool hiddenUntilInput = false;   // hideWindowsUntilInput is running
  bool messageBoxOpen = false;     // the in-game message box runs (box_open)
  bool soundWait = false;          // a voice or music wait runs (the button bar reads it)
  bool fastForwardResume = false;  // the next answered choice starts the fast-forward again
  bool pageMark = false;           // set by the fast-forward stop, cleared by a show
  bool keepChoices = false;

  int selectionMode = kSelectNone;
  // A switch of the window mode ends the configuration screen's selection with this result.
  int modeSwitchResult = -1;
  ChoiceBox choice;
  std::array<ScreenButton, kScreenButtonCount> buttons{};
  std::array<SliderRecord, kScreenButtonCount> sliders{};
  std::array<ThumbnailRecord, kScreenButtonCount> thumbnails{};
  std::array<std::string, kScreenButtonCount> buttonText;
  std::vector<uint8_t> buttonLayer;  // B,G,R,A 800 x 600 bottom-up, what the buttons drew;
                                     // empty while nothing is drawn on it
  bool buttonLayerShown = false;
  int hoveredButton = -1;
  int preview_shown = -1;
  Point previewAt{0, 0};  // where the shown save-slot thumbnail lies
  int dragging = -1;      // the slider being dragged
  int dragStartValue = 0;

  MessageBoxState box;
  InputHooks hooks;
};

}  // namespace pendrelo
