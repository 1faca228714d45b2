// State owned by the text subsystem: fonts and the glyph cache, the message windows with their
// pending lines and page store, and the read-back log's store.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

// A font as the text code selects it: face index (0 Gothic, 1 Mincho; -1 none), weight and the
// rasterised cell height (the nominal size times the anti-alias scale).
struct TextFont {
  int32_t face = -1;
  int32_t weight = 400;
  int32_t height = 0;
  bool operator==(const TextFont&) const = default;
};

struct GlyphMetrics {
  int32_t blackBoxX = 0, blackBoxY = 0;
  int32_t originX = 0, originY = 0;  // origin already divided by 5 in anti-alias mode
};

// A finished glyph: 1 byte of coverage per pixel, rows bottom-up.
struct GlyphImage {
  std::vector<uint8_t> pixels;
  int32_t width = 0, height = 0;
  Surface surface() { return Surface{pixels.empty() ? nullptr : pixels.data(), width, height, 1}; }
};

// The largest message text size in pixels that "#" codes can reach: above the screen's height.
constexpr int kLargestTextSize = 1024;
constexpr int kGlyphCacheSize = 512;
// Ordinary text needs well under a megabyte for all 512 glyphs; the byte bound keeps a message
// of enlarged characters from holding hundreds of megabytes in the cache.
constexpr size_t kGlyphCacheBytes = size_t{16} << 20;
constexpr size_t kGlyphCacheLargestImage = kGlyphCacheBytes / 4;
struct GlyphCacheEntry {
  int32_t code = 0;  // 0: empty
  TextFont font;
  int32_t ascent = 0;
  GlyphMetrics metrics;
  GlyphImage image;
};

constexpr int kKernelSize = 21;
using AntiAliasKernel = std::array<std::array<double, kKernelSize>, kKernelSize>;

// Window classes and windows.
constexpr int kWindowCount = 16;
constexpr int kLogWindow = 15;
struct MessageWindowClass {
  int32_t framePicture;
  Point namedOrigin, plainOrigin;
  int32_t hasNameLine;
  int32_t nameLeft, nameRight, nameTop;
  int32_t maxLines, lineChars;
  Point cursorPos;
  int32_t textFace, textSize, textWeightAa, textWeightPlain, rubyFace, rubyWeight;
  int32_t cellWidth, linePitch;
  int32_t firstButton, buttonCount, designVaries;
};
struct WindowClassPictures {
  Surface frameImage, frameImage2, frameCopy;  // pool surfaces
  int32_t loadedDesign = 0;
};
struct MessageWindow {
  int32_t windowClass = 0;
  Point pos;
  Surface textLayer;  // pool surface, 4 bytes per pixel
  int32_t frameVariant = 0;
  int32_t pageStart = -1;
};

// The class and place each window has until the scenario moves it: 0 the bottom window, 1 the
// top one, 2 and 3 the tall ones, 4-14 the centred ones, 15 the log view.
struct WindowPlace {
  int32_t windowClass;
  Point pos;
};
// clang-format off
inline constexpr std::array<WindowPlace, kWindowCount> kWindowPlaces = {{
    {0, {0, 420}},   {0, {0, 0}},     {1, {0, 360}},   {1, {0, 0}},
    {0, {160, 200}}, {0, {160, 200}}, {0, {160, 200}}, {0, {160, 200}},
    {0, {160, 200}}, {0, {160, 200}}, {0, {160, 200}}, {0, {160, 200}},
    {0, {160, 200}}, {0, {160, 200}}, {0, {160, 200}}, {2, {0, 0}},
}};
// clang-format on
inline std::array<MessageWindow, kWindowCount> placedWindows() {
  std::array<MessageWindow, kWindowCount> windows;
  for (size_t i = 0; i < windows.size(); ++i) {
    windows[i].windowClass = kWindowPlaces[i].windowClass;
    windows[i].pos = kWindowPlaces[i].pos;
  }
  return windows;
}

struct PendingLine {
  uint16_t offset = 0;  // into the current block's string area
  uint8_t flag = 0;
  std::string text;  // the text as it stood when appended (a block may change before showing)
};

constexpr int kPageLines = 32;
constexpr int kLineBytes = 196;
struct PageStore {
  std::array<std::array<char, kLineBytes>, kPageLines> lines{};
  std::array<uint8_t, kPageLines> flags{};
  int32_t current = 0;   // line being written
  int32_t position = 0;  // write position inside it
  int32_t first = 0;     // first line of the page
};

constexpr int kLogSize = 1024;
struct LogStore {
  std::array<std::array<char, kLineBytes>, kLogSize> logText{};
  std::array<bool, kLogSize> logLine{};  // the entry holds a line (the pointer of the record)
  std::array<uint8_t, kLogSize> logFlag{};
  std::array<int32_t, kLogSize> logAttributes{};
  std::array<int32_t, kLogSize> logVoice{};
  int32_t log_write = 0;
  bool log_suspended = false;
};

// The read-back log view over window 15: its page range, the top page, the scroll bar and the
// log line behind each of its 15 display lines.
constexpr int kLogViewLines = 15;
struct LogView {
  bool log_open = false;
  int32_t log_first = -1, log_last = -1, log_top = -1;
  int32_t saved_window = 0;
  int32_t thumb_pos = -1;                             // 0-430; -1: not drawn
  std::array<int32_t, kLogViewLines> displayLog{};    // log index per display line, -1 none
  std::array<int32_t, kLogViewLines> displayFirst{};  // first display line of that log line
  int32_t hover_line = -1, hover_count = 0;  // first display line under the pointer and its span
  bool hoverPressed = false;
  int32_t scroll_state = 0;  // 0 idle, 1 dragging the thumb, 2 repeating an arrow area
  int32_t dragY = 0, dragThumb = 0;
  uint32_t repeatAt = 0, repeatDelay = 0;
  int32_t repeatPart = 0;
  int32_t playingVoice = -1;  // the voice a log line started last
  // The message state kept while the view borrows the text layout.
  int32_t savedPageLines = 0, savedMaxPageLines = 0, savedVoice = -1;
  bool savedNameShown = false, savedEmptyName = false;
};

// The layout state of one message (saved and restored around a mid-line wait).
struct LineCursor {
  int32_t read = 0, instant = 0, lineBytes = 0, attributes = 0, speakers = 0;
  int32_t penX = 0, penY = 0, colourIndex = 20;
};

// The waits the input subsystem provides to the typing loop. Each returns false when the
// display must stop (the block changed or the game is ending). An unset hook does not wait.
enum class ClickWaitKind { PageEnd, MessageEnd, MidLine };
struct TextWaits {
  std::function<bool(Engine& e, int delayMs)> typeDelay;
  std::function<bool(Engine& e, ClickWaitKind kind)> clickWait;
  // The pause after a "?S" shake: n tenths of a second, a click ends it.
  std::function<void(Engine& e, int tenths)> shakePause;
};

// What the message window asks of the sound: the speakers of a name line (a background voice
// of theirs gives way), the voice of the first text line, and the background voices' return
// once the message has been read. Unset hooks: no speakers, nothing plays.
struct TextSoundHooks {
  int32_t (*speakerLine)(Engine& e, std::string_view nameLine) = nullptr;
  void (*lineVoice)(Engine& e, int32_t lineAttributes, int32_t speakers) = nullptr;
  void (*messageRead)(Engine& e) = nullptr;
};

struct TextState {
  TextWaits waits;
  TextSoundHooks sound;
  int32_t anti_alias = 0;
  bool antiAliasApplied = false;  // set by the first setTextAntiAlias
  AntiAliasKernel kernel{};
  double kernelTotal = 0;  // the sum of the filter's 256 weights
  std::array<GlyphCacheEntry, kGlyphCacheSize> glyphCache;
  GlyphImage currentGlyph;  // the work buffer the last rasterised glyph is in
  std::vector<uint8_t> paddedBits;
  std::vector<std::string> faceFiles = {"", ""};  // font files that replace the two faces

  TextFont main_text_font, ruby_text_font;
  int32_t text_size = 24;
  int32_t size_mode = 0;

  // Message windows.
  std::array<WindowClassPictures, 3> classPictures;
  std::array<MessageWindow, kWindowCount> windows = placedWindows();
  int32_t current_window = 0;
  std::vector<int32_t> visibleWindows, savedVisibleWindows;
  std::vector<PendingLine> pendingLines;
  int32_t page_lines = 0, max_page_lines = 0;
  bool name_shown = false, empty_name = false;
  PageStore pageStore;
  bool message_in_progress = false, log_only = false;
  bool interrupted = false;      // the display was interrupted (a block change or the game's end)
  std::string playerFamilyName;  // Shift-JIS, set by the name entry

  // The wait cursor image.
  GlyphImage cursorGlyph;
  Surface cursorImage;  // pool surface, 4 bytes per pixel
  int32_t cursorGlyphCode = 0;

  // Start-up pictures shared by the screens.
  Surface systemParts, choiceParts;

  LogStore log;
  LogView logView;
};

}  // namespace pendrelo
