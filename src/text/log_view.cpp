/*
 * Runs the read-back log view, which opens over the scenario in its own window, lays out whole log
 * pages from a top page on, and scrolls by page through keys, a draggable thumb, and
 * press-and-hold areas above and below it. findPageRange fixes the reachable tops, log_first to
 * log_last, when the view opens. showLogPage is the one place that moves the top, sets the thumb
 * and redraws. displayLog and displayFirst map each display row to its log entry, so pointer hits
 * can play that line's voice and highlight its wrapped rows. Laying out log pages overwrites the
 * scenario's page counters, so they are saved on open and restored on close.
 */
#include "text/log_view.h"

#include <algorithm>
#include <cstring>

#include "base/sjis.h"
#include "core/engine.h"
#include "graphics/compose.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "text/layout.h"
#include "text/log_store.h"
#include "text/macros.h"
#include "text/message_window.h"

namespace pendrelo {
namespace {

constexpr int kViewClass = 2;
constexpr uint32_t kHoverColour = 0x3264C8FF, kPressedColour = 0x5A64C8FF;
constexpr uint32_t kRepeatFirstMs = 600, kRepeatNextMs = 40;
constexpr Point kThumbCell{320, 0};  // the thumb's place in the system-parts picture

int wrap(int i) {
  return (i % kLogSize + kLogSize) % kLogSize;
}

// Counts forward steps from `from` to `to` around the ring: with 1024 entries, distance(1020, 4)
// is 8.
int distance(int from, int to) {
  return wrap(to - from);
}

LogView& view(Engine& e) {
  return e.st.text.logView;
}

bool entryEmpty(const LogStore& log, int i) {
  return !log.logLine[static_cast<size_t>(i)];
}

// The text a log line shows: ruby groups, colour and ">" codes and "#" codes removed.
std::string shownText(Engine& e, std::string_view line) {
  std::string out;
  for (size_t i = 0; i < line.size() && line[i] != '\0';) {
    char b = line[i];
    // A bracketed group is dropped whole; a '[' with no closing ']' is kept as text.
    if (b == '[') {
      size_t close = line.find(']', i);
      if (close != std::string_view::npos) {
        i = close + 1;
        continue;
      }
    }
    // Each of these marks is dropped together with the byte after it; as the line's last byte the
    // mark is kept as text.
    if ((b == '>' || b == '@' || b == '#') && i + 1 < line.size()) {
      i += 2;
      continue;
    }
    size_t n = sjis::charLength(line, i);
    out.append(line.substr(i, n));
    i += n;
  }
  return expandTextMacros(e, out);
}

std::string_view entryText(const LogStore& log, int i) {
  const auto& text = log.logText[static_cast<size_t>(i)];
  return std::string_view(text.data(), strnlen(text.data(), kLineBytes - 1));
}

int currentPageStart(Engine& e) {
  const TextState& t = e.st.text;
  int start = t.windows[static_cast<size_t>(t.current_window)].pageStart;
  // A window whose page is not in the log yet (pageStart below zero) is showing the page still
  // being written at log_write.
  return start < 0 ? t.log.log_write : start;
}

void findPageRange(Engine& e) {
  TextState& t = e.st.text;
  LogView& v = t.logView;
  // The uncommitted page is the newest, so it is counted first; each page adds one row for the
  // blank that separates pages.
  int pending = pendingPageLines(e);
  int total = pending > 0 ? 1 + pending : 0;
  int previous = currentPageStart(e);
  v.log_last = -1;
  for (int p = stepPage(t.log, previous, false); p >= 0; p = stepPage(t.log, p, false)) {
    total += 1 + logPageLines(e, p);
    // The first older page that pushes the total past the view makes the page after it log_last,
    // so scrolling down stops at the earliest top from which everything to the end still fits.
    if (total > kLogViewLines && v.log_last < 0) v.log_last = previous;
    v.log_first = previous = p;
  }
  // When the whole log fits, the only top is the oldest page.
  if (v.log_last < 0) v.log_last = v.log_first;
}

// showMessage in LogPage mode works on these counters, the name state and the last voice, so
// openLog keeps them here for closeLog.
void saveMessageState(Engine& e) {
  TextState& t = e.st.text;
  LogView& v = t.logView;
  v.savedPageLines = t.page_lines;
  v.savedMaxPageLines = t.max_page_lines;
  v.savedNameShown = t.name_shown;
  v.savedEmptyName = t.empty_name;
  v.savedVoice = e.st.vm.lastVoice;
}

void restoreMessageState(Engine& e) {
  TextState& t = e.st.text;
  const LogView& v = t.logView;
  t.page_lines = v.savedPageLines;
  t.max_page_lines = v.savedMaxPageLines;
  t.name_shown = v.savedNameShown;
  t.empty_name = v.savedEmptyName;
  e.st.vm.lastVoice = v.savedVoice;
}

Rect textArea(const Engine& e) {
  const MessageWindowClass& c = windowClass(kViewClass);
  Point at = e.st.text.windows[kLogWindow].pos;
  // Spans two cells more than a line of characters and one pixel more than the pitch per line,
  // starting half a text size above the text origin.
  int left = at.x + c.namedOrigin.x, top = at.y + c.namedOrigin.y - c.textSize / 2;
  return Rect{left, top, left + c.cellWidth * (c.lineChars + 2),
              top + (c.linePitch + 1) * c.maxLines};
}

void presentRectOfView(Engine& e, const Rect& r) {
  presentRect(e, r.left, r.top, r.right - r.left, r.bottom - r.top, false);
}

void redrawButtons(Engine& e) {
  if (auto hook = e.st.input.hooks.systemButtonsRedraw) hook(e);
}

// The lines of the view laid out from index on: pages one blank line apart.
void layOutPages(Engine& e, int index) {
  TextState& t = e.st.text;
  LogView& v = t.logView;
  // A row left at -1 maps to no log entry, so it offers no voice and no highlight.
  v.displayLog.fill(-1);
  v.displayFirst.fill(-1);
  MessageWindow& w = t.windows[kLogWindow];
  if (!w.textLayer.empty()) clearSurface(w.textLayer);
  t.page_lines = 0;
  t.max_page_lines = kLogViewLines;
  // Pages are drawn one under another, with a blank row between each pair, until the view's rows
  // run out; log_write is the last position stepPage yields.
  for (int p = index; p >= 0 && t.page_lines < kLogViewLines; p = stepPage(t.log, p, true)) {
    if (t.page_lines > 0) t.page_lines += 1;
    if (t.page_lines >= kLogViewLines) break;
    showMessage(e, p, ShowMode::LogPage);
    if (p == t.log.log_write) break;
  }
}

bool voiceSwitchOn(Engine& e, int logIndex) {
  const auto& config = e.st.persist.config;
  // Attribute bit 2 chooses which voice switch of the configuration governs the line.
  bool second = (e.st.text.log.logAttributes[static_cast<size_t>(logIndex)] & 2) != 0;
  return (second ? config.voice2 : config.voice) != 0;
}

int voiceOf(Engine& e, int logIndex) {
  if (logIndex < 0) return -1;
  int32_t voice = e.st.text.log.logVoice[static_cast<size_t>(logIndex)];
  // Voices are stored one higher than their number, so 0 and the -1 set by clearLog mean none; a
  // stored 5 plays voice 4.
  if (voice <= 0 || !voiceSwitchOn(e, logIndex)) return -1;
  return voice - 1;
}

int scrollPartAt(const LogView& v, Point p) {
  const Rect& bar = kScrollBar;
  // With no thumb (thumb_pos -1 when there is a single top), the whole bar is inert.
  if (v.thumb_pos < 0 || p.x < bar.left || p.x >= bar.right || p.y < bar.top || p.y >= bar.bottom)
    return -1;
  int thumbTop = bar.top + v.thumb_pos;
  if (p.y < thumbTop) return kScrollAbove;
  if (p.y < thumbTop + kThumbHeight) return kScrollThumb;
  return kScrollBelow;
}

void endScroll(Engine& e) {
  view(e).scroll_state = 0;
  InputState& in = e.st.input;
  in.click_flag = false;
  in.left_clicks = 0;
  // While the button is still down, its coming release must not count as a click on what lies
  // below.
  in.ignore_next_click = in.leftDown;
}

// Thumb position to the page it stands for, moved back to a page start.
int pageForThumb(Engine& e, int position) {
  const TextState& t = e.st.text;
  const LogView& v = t.logView;
  int span = distance(v.log_first, v.log_last);
  // Scales the thumb position to an entry distance from log_first, rounded to nearest: with a span
  // of 100 and a travel of 200, position 51 gives (5100 + 100) / 200 = 26.
  int i = wrap(v.log_first + (position * span + kThumbTravel / 2) / kThumbTravel);
  // The entry found may lie inside a page, so the walk goes back to that page's start, stopping at
  // log_first. If the walk reaches an empty entry, it has left recorded history and falls back to
  // log_first.
  while (i != v.log_first && (t.log.logAttributes[static_cast<size_t>(i)] & 1) == 0 &&
         !entryEmpty(t.log, i))
    i = wrap(i - 1);
  return entryEmpty(t.log, i) ? v.log_first : i;
}

void updateHover(Engine& e, int part) {
  LogView& v = view(e);
  int line = part >= kLogLinePart && part < kScrollAbove ? part - kLogLinePart : -1;
  int first = line >= 0 ? v.displayFirst[static_cast<size_t>(line)] : -1;
  bool pressed = first >= 0 && e.st.input.leftDown;
  // Nothing is presented when neither the highlighted entry nor the pressed look has changed.
  if (first == v.hover_line && pressed == v.hoverPressed) return;
  Rect area = textArea(e);
  v.hover_line = first;
  v.hoverPressed = pressed;
  v.hover_count = 0;
  // The highlight covers the run of rows sharing one first row, which is every wrapped row of one
  // log line.
  for (int k = std::max(first, 0); first >= 0 && k < kLogViewLines; ++k) {
    if (v.displayFirst[static_cast<size_t>(k)] != first) break;
    v.hover_count += 1;
  }
  presentRectOfView(e, area);
}

}  // namespace

int displayLineCount(Engine& e, std::string_view line) {
  std::string text = shownText(e, line);
  const MessageWindowClass& c = windowClass(kViewClass);
  // The limit is in bytes, and a two-byte character takes two of them.
  int limit = c.lineChars * 2, lines = 1, bytes = 0;
  for (size_t i = 0; i < text.size();) {
    size_t n = sjis::charLength(text, i);
    uint16_t code = n == 2 ? static_cast<uint16_t>(static_cast<uint8_t>(text[i]) * 256 +
                                                   static_cast<uint8_t>(text[i + 1]))
                           : static_cast<uint8_t>(text[i]);
    // Past the limit only hanging two-byte characters may stay: at exactly the limit any of the
    // 35-entry list, just past it only the 8-entry list, and from three bytes past it none. With a
    // limit of 40, a character at byte 40 may hang, one at 42 only if it is in the short list, and
    // one at 44 always wraps.
    bool wraps = bytes >= limit + 3 ||
                 (bytes >= limit && (n != 2 || !hangingCharacter(code, bytes == limit ? 35 : 8)));
    if (wraps) {
      lines += 1;
      bytes = 0;
    }
    bytes += static_cast<int>(n);
    i += n;
  }
  return lines;
}

int logPageLines(Engine& e, int index) {
  const LogStore& log = e.st.text.log;
  int lines = 0;
  for (int k = 0; k < kLogSize; ++k) {
    int i = wrap(index + k);
    // A page ends at an empty entry or at the next page start; the first entry counts even though
    // it carries that mark.
    if (entryEmpty(log, i) || (k > 0 && (log.logAttributes[static_cast<size_t>(i)] & 1))) break;
    lines += displayLineCount(e, entryText(log, i));
  }
  return lines;
}

int pendingPageLines(Engine& e) {
  const TextState& t = e.st.text;
  // While recording is suspended, commitPage will not add these lines, so they are not counted.
  if (t.log.log_suspended) return 0;
  int lines = 0;
  const PageStore& p = t.pageStore;
  for (int k = p.first; k != p.current; k = (k + 1) % kPageLines) {
    const auto& text = p.lines[static_cast<size_t>(k)];
    lines += displayLineCount(e, std::string_view(text.data(), strnlen(text.data(), kLineBytes)));
  }
  return lines;
}

int stepPage(const LogStore& log, int index, bool forward) {
  if (index < 0) return -1;
  if (!forward) return previousPageStart(log, index);
  // log_write stands for the pending page, and nothing follows it.
  if (index == log.log_write) return -1;
  for (int k = 1; k < kLogSize; ++k) {
    int i = wrap(index + k);
    // Running into log_write or an empty entry ends the recorded pages, so the next position is
    // the pending page at log_write.
    if (i == log.log_write || entryEmpty(log, i)) return log.log_write;
    if (log.logAttributes[static_cast<size_t>(i)] & 1) return i;
  }
  return -1;
}

bool logScrolling(const Engine& e) {
  return e.st.text.logView.scroll_state != 0;
}

bool logViewIsOpen(const Engine& e) {
  return e.st.text.logView.log_open;
}

void openLog(Engine& e) {
  TextState& t = e.st.text;
  LogView& v = t.logView;
  // The view does not open when no page lies before the current one.
  if (stepPage(t.log, currentPageStart(e), false) < 0) return;
  e.st.input.skip_mode = e.st.input.auto_mode = false;
  saveMessageState(e);
  findPageRange(e);
  v.log_open = true;
  v.saved_window = t.current_window;
  // Setting log_top to -1 lets the first showLogPage pass its already-at-top check.
  v.log_top = -1;
  v.hover_line = -1;
  v.scroll_state = 0;
  t.current_window = kLogWindow;
  loadWindowFrame(e, kViewClass, kLogWindow);
  hideAllWindows(e, false);
  t.windows[kLogWindow].pageStart = -1;
  showWindow(e, kLogWindow);
  showLogPage(e, v.log_last, true);
}

bool showLogPage(Engine& e, int index, bool presentWhole) {
  LogView& v = view(e);
  int span = distance(v.log_first, v.log_last);
  // The call is refused when the view is closed, when the index lies outside the forward range
  // log_first to log_last, or when the index is already the top.
  if (!v.log_open || index < 0 || distance(v.log_first, index) > span || index == v.log_top)
    return false;
  // The thumb sits in proportion along its travel; with a span of 10 and a top 5 steps past
  // log_first, it sits at half of kThumbTravel. A zero span hides it.
  v.thumb_pos = span == 0 ? -1 : distance(v.log_first, index) * kThumbTravel / span;
  v.log_top = index;
  layOutPages(e, index);
  e.st.text.windows[kLogWindow].pageStart = index;
  // Clearing hover_line makes updateHover judge the row under the pointer against the new layout.
  v.hover_line = -1;
  updateHover(e, logLineAt(e, Point{e.st.input.mouseX, e.st.input.mouseY}));
  // A drag redraws only the text area and the bar; key and page steps present the whole window.
  if (presentWhole) {
    presentWindow(e, kLogWindow);
  } else {
    presentRectOfView(e, textArea(e));
    presentRectOfView(e, kScrollBar);
  }
  return true;
}

void openLogOrPageUp(Engine& e) {
  if (e.st.input.hiddenUntilInput) return;
  LogView& v = view(e);
  if (!v.log_open) {
    openLog(e);
    return;
  }
  // When the view is already open, this steps back one page unless the top is already the oldest
  // one.
  if (v.log_top != v.log_first) showLogPage(e, stepPage(e.st.text.log, v.log_top, false), true);
}

void logLineDown(Engine& e) {
  LogView& v = view(e);
  if (!v.log_open || v.log_top == v.log_last) return;
  showLogPage(e, stepPage(e.st.text.log, v.log_top, true), true);
}

void logPageUp(Engine& e) {
  LogView& v = view(e);
  if (!v.log_open || v.log_top == v.log_first) return;
  int top = v.log_top, pages = 0;
  // The distance test ends the walk if stepping back would wrap past log_first.
  for (int p = stepPage(e.st.text.log, top, false);
       p >= 0 && distance(v.log_first, p) <= distance(v.log_first, top);
       p = stepPage(e.st.text.log, p, false)) {
    // Steps back over at least one whole page, as long as the entries up to the old top, plus a
    // row per page and one more, still fit the view. Entries are counted here, not wrapped rows.
    if (distance(p, v.log_top) + pages + 1 + 1 > kLogViewLines && pages > 0) break;
    top = p;
    pages += 1;
    if (p == v.log_first) break;
  }
  showLogPage(e, top, true);
}

void logPageDown(Engine& e) {
  LogView& v = view(e);
  if (!v.log_open || v.log_top == v.log_last) return;
  int top = v.log_top, pages = 0;
  for (int p = stepPage(e.st.text.log, top, true);
       p >= 0 && distance(v.log_first, p) <= distance(v.log_first, v.log_last);
       p = stepPage(e.st.text.log, p, true)) {
    // Mirrors logPageUp going forward, never past log_last.
    if (distance(v.log_top, p) + pages + 1 + 1 > kLogViewLines && pages > 0) break;
    top = p;
    pages += 1;
    if (p == v.log_last) break;
  }
  showLogPage(e, top, true);
}

void logFirst(Engine& e) {
  showLogPage(e, view(e).log_first, true);
}

void logLast(Engine& e) {
  showLogPage(e, view(e).log_last, true);
}

void closeLog(Engine& e) {
  TextState& t = e.st.text;
  LogView& v = t.logView;
  if (!v.log_open) return;
  e.st.input.cancel_held = false;
  v.displayLog.fill(-1);
  v.displayFirst.fill(-1);
  v.thumb_pos = -1;
  v.hover_line = -1;
  v.scroll_state = 0;
  // When the run is ending, the windows are not brought back; only the view state is reset.
  if (e.st.shell.runState != kEnding) {
    hideWindow(e, kLogWindow);
    presentScreen(e);
    // log_open is already false while restoreWindows and the second present run.
    v.log_open = false;
    restoreWindows(e);
    t.current_window = v.saved_window;
    presentScreen(e);
  }
  v.log_open = false;
  restoreMessageState(e);
  redrawButtons(e);
}

int logLineAt(Engine& e, Point point) {
  const LogView& v = view(e);
  if (!v.log_open) return -1;
  int part = scrollPartAt(v, point);
  if (part >= 0) return part;
  const MessageWindowClass& c = windowClass(kViewClass);
  Point o = c.namedOrigin;
  // Rows are hit over the same width that drawLogViewLayer highlights, a quarter cell short of the
  // text area's right edge.
  int right = c.cellWidth * (c.lineChars + 2) + o.x - c.cellWidth / 4;
  if (point.x < o.x || point.x >= right || point.y < o.y - c.linePitch / 3) return -1;
  // The third of a pitch above the origin still counts as row 0.
  int k = point.y < o.y ? 0 : (point.y - o.y) / c.linePitch;
  if (k >= kLogViewLines) return -1;
  // Only rows whose entry has a playable voice count as lines, so silent rows neither highlight
  // nor take clicks.
  if (voiceOf(e, v.displayLog[static_cast<size_t>(k)]) < 0) return -1;
  return kLogLinePart + k;
}

void playLogLineVoice(Engine& e, int displayLine) {
  LogView& v = view(e);
  if (displayLine < 0 || displayLine >= kLogViewLines) return;
  int voice = voiceOf(e, v.displayLog[static_cast<size_t>(displayLine)]);
  if (voice < 0) return;
  const InputHooks& h = e.st.input.hooks;
  constexpr int kVoiceChannel = 1;
  bool playing = h.channelPlayingOnce != nullptr && h.channelPlayingOnce(e, kVoiceChannel);
  // Clicking the line whose voice is still playing stops it, so a second click turns the voice
  // off.
  if (playing && voice == v.playingVoice) {
    if (h.stopChannel != nullptr) h.stopChannel(e, kVoiceChannel);
    v.playingVoice = -1;
    return;
  }
  // playingVoice is set only when the hook reports that playback started.
  if (h.playVoice != nullptr && h.playVoice(e, voice)) v.playingVoice = voice;
}

void logViewPointer(Engine& e) {
  LogView& v = view(e);
  if (!v.log_open) return;
  const InputState& in = e.st.input;
  int part = logLineAt(e, Point{in.mouseX, in.mouseY});
  updateHover(e, part);
  // A press starts a scroll only from the idle state. On the thumb it starts a drag from the
  // thumb's current place; beside the thumb it pages at once, then repeats after kRepeatFirstMs.
  if (v.scroll_state == 0 && in.leftDown && part >= kScrollAbove) {
    v.repeatPart = part;
    if (part == kScrollThumb) {
      v.scroll_state = 1;
      v.dragY = in.mouseY;
      v.dragThumb = v.thumb_pos;
    } else {
      v.scroll_state = 2;
      v.repeatAt = e.host.nowMs();
      v.repeatDelay = kRepeatFirstMs;
      part == kScrollAbove ? logPageUp(e) : logPageDown(e);
    }
  } else if (v.scroll_state == 1) {
    logScrollStep(e);
  }
}

bool logScrollStep(Engine& e) {
  LogView& v = view(e);
  const InputState& in = e.st.input;
  if (v.scroll_state == 0) return false;
  // Releasing the button or losing window focus ends any scroll.
  if (!in.leftDown || !e.host.windowStatus().active) {
    endScroll(e);
    return false;
  }
  if (v.scroll_state == 1) {
    // The thumb follows the pointer's vertical movement since the press, clamped to its travel.
    int position = std::clamp(v.dragThumb + (in.mouseY - v.dragY), 0, kThumbTravel);
    int span = distance(v.log_first, v.log_last);
    int page = pageForThumb(e, position);
    // The view is laid out again only when the page found would move the thumb.
    if (span > 0 && distance(v.log_first, page) * kThumbTravel / span != v.thumb_pos)
      showLogPage(e, page, false);
    return true;
  }
  // Holding beside the thumb repeats only while the pointer stays on the same part.
  if (scrollPartAt(v, Point{in.mouseX, in.mouseY}) != v.repeatPart) {
    endScroll(e);
    return false;
  }
  uint32_t now = e.host.nowMs();
  // Unsigned subtraction keeps the interval right across a wrap of the millisecond counter.
  if (now - v.repeatAt >= v.repeatDelay) {
    v.repeatPart == kScrollAbove ? logPageUp(e) : logPageDown(e);
    v.repeatAt = now;
    v.repeatDelay = kRepeatNextMs;
  }
  return true;
}

bool logViewRelease(Engine& e) {
  LogView& v = view(e);
  if (!v.log_open) return false;
  // True means the view used the release, by ending a scroll, by a release on the bar, or by
  // playing a line's voice; false leaves the release to other handlers.
  if (v.scroll_state != 0) {
    endScroll(e);
    return true;
  }
  const InputState& in = e.st.input;
  int part = logLineAt(e, Point{in.mouseX, in.mouseY});
  if (part >= kScrollAbove) return true;
  if (part < kLogLinePart) return false;
  playLogLineVoice(e, part - kLogLinePart);
  updateHover(e, part);
  return true;
}

void drawLogViewLayer(Engine& e, Surface& target, const Rect& clip) {
  const LogView& v = view(e);
  if (!v.log_open) return;
  const MessageWindowClass& c = windowClass(kViewClass);
  if (v.hover_line >= 0) {
    Point o = c.namedOrigin;
    // The highlight starts a third of a pitch above the row, matching the hit test in logLineAt,
    // and is clipped to the area being drawn.
    int top = o.y - c.linePitch / 3 + v.hover_line * c.linePitch;
    Rect r{o.x, std::max(top, 0), o.x + c.cellWidth * (c.lineChars + 2) - c.cellWidth / 4,
           top + v.hover_count * c.linePitch};
    Rect hit{std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
             std::min(r.bottom, clip.bottom)};
    if (hit.left < hit.right && hit.top < hit.bottom)
      fillRect(target, hit, v.hoverPressed ? kPressedColour : kHoverColour, 1);
  }
  if (v.thumb_pos < 0) return;
  const Surface& parts = e.st.text.systemParts;
  Point at{kScrollBar.left, kScrollBar.top + v.thumb_pos};
  Rect cell{kThumbCell.x, kThumbCell.y, kThumbCell.x + kThumbWidth, kThumbCell.y + kThumbHeight};
  // When there is no system-parts picture large enough for the thumb cell, a plain grey rectangle
  // of the thumb's size is filled instead.
  if (!parts.empty() && parts.width >= cell.right && parts.height >= cell.bottom) {
    blitClipped(e.st.graphics, target, at, parts, cell, 1, clip);
  } else {
    Rect r{at.x, at.y, at.x + kThumbWidth, at.y + kThumbHeight};
    Rect hit{std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
             std::min(r.bottom, clip.bottom)};
    if (hit.left < hit.right && hit.top < hit.bottom) fillRect(target, hit, 0xC0A0A0A0, 1);
  }
}

}  // namespace pendrelo
