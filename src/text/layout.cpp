// Showing a message: name line, fixed-pitch placement, inline codes, line breaking with hanging
// punctuation, pages, typing and the page store.
#include <algorithm>
#include <bit>
#include <vector>

#include "base/sjis.h"
#include "core/engine.h"
#include "graphics/compose.h"
#include "graphics/transition.h"
#include "text/draw_text.h"
#include "text/glyph.h"
#include "text/layout.h"
#include "text/log_store.h"
#include "text/macros.h"
#include "text/message_window.h"
#include "vm/words.h"

namespace pendrelo {

namespace {

// The Shift-JIS full-width space; it never opens a line and never waits during typing.
constexpr uint16_t kIdeographicSpace = 0x8140;
// Read-text colours apply only in scenarios numbered from this one on; see colourOf.
constexpr int kReadColourBlock = 48;
constexpr uint8_t kBaseOpen = 0xA2, kBaseClose = 0xA3;  // half-width corner brackets

const std::vector<uint16_t>& kinsokuCodes() {
  // Built once: the list is converted to Shift-JIS and split into two-byte codes in string order.
  // The order matters because hangingCharacter looks only at a prefix of the list.
  static const std::vector<uint16_t> codes = [] {
    std::string s =
        sjis::fromUtf8("、。．』」）”！？っ　・‥～ー―♪ッぁァぃィぅゥぇェぉォゃャゅュょョ゛゜");
    std::vector<uint16_t> out;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
      out.push_back(
          static_cast<uint16_t>(static_cast<uint8_t>(s[i]) * 256 + static_cast<uint8_t>(s[i + 1])));
    return out;
  }();
  return codes;
}

bool startsWith(std::string_view text, const char* utf8) {
  // The literal is converted on every call; the thread-local buffer is only reused between calls.
  static thread_local std::string scratch;
  scratch = sjis::fromUtf8(utf8);
  return text.substr(0, scratch.size()) == scratch;
}

// n is the character's byte count from sjis::charLength, and a two-byte code is lead * 256 +
// trail.
uint16_t charCode(std::string_view s, size_t i, size_t n) {
  uint16_t c = static_cast<uint8_t>(s[i]);
  return n == 2 ? static_cast<uint16_t>(c * 256 + static_cast<uint8_t>(s[i + 1])) : c;
}

// One message's layout over the current window.
struct Layout {
  Engine& e;
  TextState& t;
  ShowMode mode;
  ShowOptions options;
  MessageWindow& w;
  const MessageWindowClass& c;
  LineCursor cur;
  Point origin;
  int size = 24;
  // 1 for a plain line and 2 once a "#2" to "#5" code enlarged the text; showMessage passes 2 on
  // as previousLarge for the next line.
  int result = 1;
  bool nameLine = false;  // laying out the name line: never typed
  bool stopped = false;
  std::string codes;  // codes waiting for the next character in the page store
  // The open ruby: its text, the next byte to deal, and the base it is centred over.
  std::string ruby;
  size_t rubyPos = 0;
  int rubyOffset = 0;  // ruby bytes (size / 4 each) left of the next character's cell
  // Set when a "[ruby]" is followed by the base-open byte, and cleared by the base-close byte.
  bool rubyBase = false;
  // The colour the line began with; "@ " restores it.
  int startColour = 20;

  Layout(Engine& en, ShowMode m, ShowOptions o)
      : e(en),
        t(en.st.text),
        mode(m),
        options(o),
        w(en.st.text.windows[static_cast<size_t>(en.st.text.current_window)]),
        c(windowClass(w.windowClass)) {}

  // Modes other than Scenario draw a stored page again: they write nothing to the page store, do
  // not type and never wait.
  bool redrawing() const { return mode != ShowMode::Scenario; }
  // With log_only or fast forward the layout still runs and the pen still advances, but nothing is
  // painted.
  bool drawing() const { return !t.log_only && e.st.vm.fast_forward == 0; }
  int nameLines() const { return (t.name_shown || t.empty_name) ? 1 : 0; }

  void makeFonts(int s) {
    // Each "#3" nearly doubles the size: without a bound a message of them asks for glyphs of
    // hundreds of megabytes and then overflows. No character of that size fits on the screen.
    s = std::min(s, kLargestTextSize);
    // size drives the pen advance here, text_size is the pitch drawMessageText is given, and ruby
    // uses half the size.
    size = s;
    t.text_size = s;
    int weight = t.anti_alias == 1 ? c.textWeightAa : c.textWeightPlain;
    t.main_text_font = createTextFont(t, c.textFace, weight, s);
    t.ruby_text_font = createTextFont(t, c.rubyFace, c.rubyWeight, s / 2);
  }

  Point lineOrigin(bool previousLarge) const {
    int n = t.page_lines;
    Point base = c.namedOrigin;
    int k = n;
    if (c.hasNameLine != 0) {
      bool named = t.name_shown || t.empty_name;
      if (n == 0 && named) return Point{c.nameLeft, c.nameTop};
      base = named ? c.namedOrigin : c.plainOrigin;
      k = named ? n - 1 : n;
    }
    int offset = previousLarge ? c.linePitch * (k - 1) + 8 : c.linePitch * k;
    return Point{base.x, base.y + offset};
  }

  void startLine(bool previousLarge) {
    origin = lineOrigin(previousLarge);
    cur.penX = origin.x;
    cur.penY = origin.y;
    // lineBytes counts the bytes placed on this line; needsBreak compares it with the class's line
    // width.
    cur.lineBytes = 0;
  }

  // Page store.
  void store(std::string_view bytes) {
    PageStore& p = t.pageStore;
    auto& line = p.lines[static_cast<size_t>(p.current)];
    for (char b : bytes) {
      // The last byte of each line is never written and stays 0, so stored lines remain
      // zero-terminated for pageLinesAt.
      if (p.position >= kLineBytes - 1) break;
      line[static_cast<size_t>(p.position++)] = b;
    }
  }
  void closeStoreLine() {
    PageStore& p = t.pageStore;
    // Codes still waiting go at the end of the line before the ring moves on.
    store(codes);
    codes.clear();
    // The store is a ring of kPageLines lines, and each new line is zeroed before use.
    p.current = (p.current + 1) % kPageLines;
    p.position = 0;
    p.lines[static_cast<size_t>(p.current)].fill(0);
  }

  uint32_t colourOf(int index) const {
    uint32_t colour = paletteColour(e, index);
    // Read colours apply only to a line marked read, from scenario 48 on, and outside the log
    // window.
    bool readColours = cur.read != 0 && e.st.vm.currentScenario >= kReadColourBlock &&
                       t.current_window != kLogWindow;
    if (!readColours) return colour;
    // Speaker colours 24-28 map to the five entries after them; any other colour is dimmed to 0.8
    // of its luminance.
    if (index >= 24 && index <= 28) return paletteColour(e, index + 5);
    return shadeColour(colour, 0.8);
  }

  bool pageFull() const { return t.page_lines >= t.max_page_lines; }

  // A line break inside a text line (wrapping or "\n").
  void breakLine() {
    // Only scenario layout keeps the page store, so only it ends the stored line at a wrap as
    // well.
    if (!redrawing()) closeStoreLine();
    t.page_lines += 1;
    if (pageFull()) {
      // Redrawn pages and the log window cannot turn a page, so the layout stops at the last line.
      if (redrawing() || t.current_window == kLogWindow) {
        stopped = true;
        return;
      }
      // A refused click leaves stopped set by waitClick.
      if (!waitClick(ClickWaitKind::PageEnd)) return;
      // The full page is committed to the log and cleared; the new page starts at the log's write
      // position and is marked as a page start (attribute bit 1).
      e.st.vm.lastVoice = -1;
      commitPage(e);
      clearPage(e, true);
      w.pageStart = t.log.log_write;
      t.log.logAttributes[static_cast<size_t>(t.log.log_write)] = 1;
    }
    startLine(false);
  }

  bool waitClick(ClickWaitKind kind) {
    // Without waits, in log-only mode or with no hook, the wait counts as passed.
    if (!options.waits || t.log_only || t.waits.clickWait == nullptr) return true;
    if (t.waits.clickWait(e, kind)) return true;
    t.interrupted = true;
    stopped = true;
    return false;
  }

  bool needsBreak(uint16_t code, size_t n) const {
    // Example with 20 characters a line, a limit of 40 bytes: below 40 nothing breaks. At 40 a
    // two-byte character among the first 35 hanging codes stays on the line, and at 41 or 42 only
    // the first 8 do. From 43 on every character breaks, and a one-byte character already breaks
    // at 40.
    int b = cur.lineBytes, limit = c.lineChars * 2;
    if (b >= limit + 3) return true;
    if (b < limit) return false;
    return n != 2 || !hangingCharacter(code, b == limit ? 35 : 8);
  }

  // Auto mode types every character; otherwise a skip, a held right button that advances or
  // skips, a click or Enter shows the rest of the message at once.
  void checkInstant() {
    const InputState& in = e.st.input;
    if (in.auto_mode) return;
    int mouse = e.st.persist.config.mouse;
    bool rightSkips = in.rightDown && (mouse == 1 || mouse == 2);
    if (in.skip_mode || in.ctrl_skip || e.st.vm.resume_to_mark || rightSkips || in.click_flag ||
        in.enter_held)
      cur.instant = 1;
  }

  // The ruby bytes that go over a base character of n bytes: two per base byte, plus the
  // overhang left of the first character, less the half of a two-byte ruby character that the
  // previous piece drew whole.
  void drawRubyPiece(size_t n) {
    // Example at size 24 over a two-byte base with rubyOffset 0: want is 4, so two two-byte ruby
    // characters are taken and drawn at penX + 1. With rubyOffset -2, want is 6 and drawing starts
    // 12 pixels left. A surplus byte becomes the next piece's rubyOffset.
    int drawOffset = rubyOffset;
    int want = static_cast<int>(2 * n) - rubyOffset;
    std::string piece;
    int taken = 0;
    while (rubyPos < ruby.size() && taken < want) {
      size_t k = sjis::charLength(ruby, rubyPos);
      piece.append(ruby, rubyPos, k);
      rubyPos += k;
      taken += static_cast<int>(k);
    }
    // The ruby position advances even when nothing is drawn, so drawn and undrawn layouts use up
    // the ruby alike.
    rubyOffset = std::max(taken - want, 0);
    if (piece.empty() || !drawing()) return;
    Point at{cur.penX + drawOffset * size / 4 + 1, cur.penY - size / 2};
    drawRubyText(e, w.textLayer, piece, at, colourOf(cur.colourIndex), true);
  }

  void placeChar(std::string_view ch, std::string_view stored) {
    size_t n = ch.size();
    uint16_t code = charCode(ch, 0, n);
    if (needsBreak(code, n)) {
      // A full-width space that would open a new line is dropped instead.
      if (code == kIdeographicSpace) return;
      breakLine();
      if (stopped) return;
    }
    // Codes seen before this character are stored ahead of it. stored can differ from ch, as for
    // "$" codes and "%p" macros, so the page store keeps the source form.
    if (!redrawing()) {
      store(codes);
      codes.clear();
      store(stored);
    }
    if (!t.log_only && e.st.vm.fast_forward == 0) {
      checkInstant();
      if (rubyPos < ruby.size()) drawRubyPiece(n);
      drawMessageText(e, w.textLayer, ch, Point{cur.penX, cur.penY}, colourOf(cur.colourIndex),
                      true);
      typeDelay(code);
    }
    // The pen and byte count advance even when nothing is drawn, so line breaks and page ends fall
    // at the same places in every mode.
    cur.penX += n == 2 ? size : size / 2;
    cur.lineBytes += static_cast<int>(n);
  }

  void typeDelay(uint16_t code) {
    // A page drawn again (restored windows, the log view) appears at once.
    if (redrawing()) return;
    // options.instant forces speed 0, which never waits.
    int speed = options.instant ? 0 : e.st.persist.config.speed;
    if (cur.instant != 0 || nameLine || code == ' ' || code == kIdeographicSpace || speed == 0)
      return;
    if (t.waits.typeDelay != nullptr && !t.waits.typeDelay(e, typeDelayMs(speed))) {
      t.interrupted = true;
      stopped = true;
    }
  }

  void centre(std::string_view rest) {
    // measureText counts bytes, each half a cell of size. Example with 24-pixel cells, 20
    // characters a line, size 24 and 10 bytes of text: x = origin.x + (504 - 120) / 2 = origin.x +
    // 192. A negative result clamps to 0.
    int x = origin.x + (c.cellWidth * (c.lineChars + 1) - measureText(e, rest) * size / 2) / 2;
    cur.penX = std::max(x, 0);
  }

  // "#" codes; returns the bytes consumed, 0 when "#" is plain text.
  size_t sizeCode(std::string_view s, size_t i) {
    // Only "#0" to "#6" are codes; in the log window they are consumed with no effect.
    char d = i + 1 < s.size() ? s[i + 1] : '\0';
    if (d < '0' || d > '6') return 0;
    if (t.current_window == kLogWindow) return 2;
    std::string_view rest = s.substr(i + 2);
    int pageHeight = (t.max_page_lines - nameLines()) * c.linePitch;
    switch (d) {
      case '0':
        // "#0" restores the class size and consumes the rest of the text, so nothing after it is
        // laid out.
        makeFonts(c.textSize);
        return s.size() - i;
      // "#1" centres the rest and moves down a line, while "#6" only centres.
      case '1':
        centre(rest);
        cur.penY += c.linePitch;
        return 2;
      case '6':
        centre(rest);
        return 2;
      case '2':
      case '4':
        // "#2" and "#4" take 1.5 times the current size, and "#3" and "#5" twice it less 4.
        // Repeated codes compound, so 24 becomes 36 and then 54, up to the kLargestTextSize bound.
        makeFonts(size * 3 / 2);
        break;
      default:
        makeFonts(size * 2 - 4);
        break;
    }
    // Only the enlarging codes mark the line as large.
    result = 2;
    if (d == '2' || d == '3') {
      centre(rest);
      int lift = d == '2' ? c.cellWidth * 2 / 3 : c.cellWidth / 2;
      // "#2" and "#3" also centre the text vertically in the page's lines below the name line,
      // lifted by part of a cell.
      cur.penY = (pageHeight - size) / 2 + origin.y - lift;
    }
    return 2;
  }

  // "[ruby]" and an optional "｢base｣"; returns the bytes consumed.
  size_t openRuby(std::string_view s, size_t i) {
    size_t close = s.find(']', i + 1), next = s.find('[', i + 1);
    // With no closing "]", or with another "[" before it, only the "[" is consumed; step records
    // it as a code, so it is not drawn.
    if (close == std::string_view::npos || (next != std::string_view::npos && next < close))
      return 1;
    ruby = std::string(s.substr(i + 1, close - i - 1));
    rubyPos = 0;
    rubyOffset = 0;
    // The base-open byte right after "]" starts a base, and the base's width centres the ruby.
    rubyBase = close + 1 < s.size() && static_cast<uint8_t>(s[close + 1]) == kBaseOpen;
    if (rubyBase) {
      size_t end = s.find(static_cast<char>(kBaseClose), close + 2);
      int base = static_cast<int>((end == std::string_view::npos ? s.size() : end) - close - 2);
      // Example: a base of two two-byte characters (4 bytes) leaves room for 8 ruby bytes. A
      // 4-byte ruby gives diff 4 and offset 2, so two spaces are prepended. A 12-byte ruby gives
      // offset -2, which becomes rubyOffset -2 when the pen has room for at least two ruby bytes;
      // it never goes beyond 6.
      int diff = 2 * base - static_cast<int>(ruby.size());
      int offset = (diff == 0 || diff == -1) ? 0 : diff / 2;
      if (offset > 0 && !redrawing()) ruby.insert(0, static_cast<size_t>(offset), ' ');
      if (offset < 0) {
        int room = (cur.penX - origin.x) * 4 / std::max(size, 1);
        rubyOffset = -std::min({-offset, 6, room});
      }
      // Consumes the ruby, its brackets and the base-open byte; the base itself is laid out as
      // ordinary characters.
      return close + 2 - i;
    }
    return close + 1 - i;
  }

  void flushRuby() {
    // Ruby left over after the base is drawn in one piece at the pen, just after the base.
    if (rubyPos >= ruby.size()) return;
    std::string rest = ruby.substr(rubyPos);
    rubyPos = ruby.size();
    if (!drawing()) return;
    Point at{cur.penX + 1, cur.penY - size / 2};
    drawRubyText(e, w.textLayer, rest, at, colourOf(cur.colourIndex), true);
  }

  void macro(std::string_view s, size_t i) {
    std::string expanded = expandTextMacros(e, s.substr(i, 2));
    // "%p" keeps its two source bytes in the page store with the first expanded character; other
    // macros store their expanded text.
    bool keepRaw = s[i + 1] == 'p';
    for (size_t k = 0; k < expanded.size() && !stopped;) {
      size_t n = sjis::charLength(expanded, k);
      std::string_view ch(expanded.data() + k, n);
      placeChar(ch, keepRaw ? (k == 0 ? s.substr(i, 2) : std::string_view{}) : ch);
      k += n;
    }
  }

  void shakeMidLine() {
    constexpr int kPixels = 24;
    // No shake while redrawing or while resuming to a mark.
    if (redrawing() || e.st.vm.resume_to_mark) return;
    shake(e, kPixels, 1);
    if (t.waits.shakePause != nullptr) t.waits.shakePause(e, 1);
  }

  void midLineWait() {
    if (redrawing()) return;
    // The cursor is put back as it was before the wait; an interruption still sets stopped.
    LineCursor saved = cur;
    waitClick(ClickWaitKind::MidLine);
    cur = saved;
  }

  // One step over s at i; returns the bytes consumed.
  size_t step(std::string_view s, size_t i) {
    char b = s[i];
    char d = i + 1 < s.size() ? s[i + 1] : '\0';
    if (b == '#') {
      size_t k = sizeCode(s, i);
      if (k > 0) {
        // At most the two code bytes are stored, so "#0" keeps only itself even though it consumed
        // the rest.
        codes.append(s.substr(i, std::min<size_t>(k, 2)));
        return k;
      }
    } else if (b == '$' && d >= '0' && d <= '9') {
      // A "$" digit takes one full-width space in the layout and is stored as its code.
      placeChar(sjis::fromUtf8("　"), s.substr(i, 2));
      return 2;
    } else if (b == '%' && (d == 'f' || d == 'p' || (d >= 'A' && d <= 'Z'))) {
      macro(s, i);
      return 2;
    } else if (b == '?' && (d == 'K' || d == 'S')) {
      codes.append(s.substr(i, 2));
      if (d == 'K') midLineWait();
      if (d == 'S') shakeMidLine();
      return 2;
    } else if (b == '@' && ((d >= '0' && d <= '9') || d == ' ')) {
      codes.append(s.substr(i, 2));
      // "@ " returns to the line's starting colour, and a digit selects palette entry 0-9.
      cur.colourIndex = d == ' ' ? startColour : d - '0';
      return 2;
    } else if (b == '[') {
      // "[]" is consumed as an empty ruby.
      size_t k = s.substr(i, 2) == "[]" ? 2 : openRuby(s, i);
      codes.append(s.substr(i, k));
      return k;
    } else if (static_cast<uint8_t>(b) == kBaseClose && rubyBase) {
      codes.push_back(b);
      flushRuby();
      rubyBase = false;
      return 1;
    } else if (b == '\n' || (b == '\\' && d == 'n')) {
      breakLine();
      return b == '\n' ? 1 : 2;
    } else if (b == '\\' && d == '\\') {
      // An escaped backslash draws one and stores both.
      placeChar("\\", "\\\\");
      return 2;
    }
    size_t n = sjis::charLength(s, i);
    placeChar(s.substr(i, n), s.substr(i, n));
    return n;
  }

  int layoutText(std::string_view s, bool previousLarge) {
    result = 1;
    startLine(previousLarge);
    startColour = cur.colourIndex;
    // Also stops at a zero byte, since lines from the page store and the log are zero-terminated.
    for (size_t i = 0; i < s.size() && s[i] != '\0' && !stopped;) i += step(s, i);
    flushRuby();
    ruby.clear();
    rubyPos = 0;
    // Each line starts again at the class's size; result still reports a large line to the caller.
    if (size != c.textSize) makeFonts(c.textSize);
    return result;
  }
};

void decideNameLine(TextState& t, const MessageWindowClass& c, std::string_view first) {
  t.max_page_lines = c.maxLines;
  // A first line opening with the name bracket shows a name, unless it opens with the empty pair,
  // which marks an empty name.
  t.name_shown = startsWith(first, "【") && !startsWith(first, "【】");
  t.empty_name = startsWith(first, "【】");
  // With neither, a class with a name line loses one line of the page's capacity.
  if (!t.name_shown && !t.empty_name && c.hasNameLine != 0) t.max_page_lines -= 1;
}

// Log attributes and the voice of a line about to be shown (a scenario message).
int32_t recordLineAttributes(Engine& e, uint8_t flag) {
  TextState& t = e.st.text;
  PageStore& p = t.pageStore;
  p.flags[static_cast<size_t>(p.current)] = flag;
  // The store line's distance from the page's first line gives its log slot. Example: first 5,
  // current 7 and log_write 100 give 102, wrapped by kLogSize.
  int index = (t.log.log_write + (p.current - p.first + kPageLines) % kPageLines) % kLogSize;
  int32_t attributes = 0;
  // Bit 1 marks a page start, bit 2 a page start while scenario word 15 has bit 0 set, and bit 4 a
  // line with flag 2.
  if (t.page_lines == 0) {
    attributes |= 1;
    if (e.st.vm.scenarioWords[15] & 1) attributes |= 2;
  }
  if (flag == 2) attributes |= 4;
  t.log.logAttributes[static_cast<size_t>(index)] = attributes;
  // Stored one higher, so no voice (-1) is stored as 0.
  t.log.logVoice[static_cast<size_t>(index)] = e.st.vm.lastVoice + 1;
  return attributes;
}

// The speakers of a message come from its name line; the first text line after it starts the
// voice, and a single voiced speaker may give the text that speaker's colour.
struct MessageVoice {
  int32_t speakers = 0;

  void line(Engine& e, LineCursor& cur, size_t index, bool nameLine, int32_t attributes,
            std::string_view text) {
    const TextSoundHooks& h = e.st.text.sound;
    // At a page start the name line gives the speakers as a bit set, which stays for the message's
    // later lines.
    if ((attributes & 1) != 0 && nameLine && h.speakerLine != nullptr)
      speakers = h.speakerLine(e, text);
    // The message's second line (index 1) starts the voice.
    if (index == 1 && h.lineVoice != nullptr) h.lineVoice(e, attributes, speakers);
    cur.speakers = speakers;
    // True for exactly one of the speakers 0-4. Example: speakers 4 is speaker bit 2, so with
    // scenario word 241 bit 0 set the colour becomes 26; speakers 6 leaves the colour alone.
    bool oneVoiced = speakers > 0 && speakers < 32 && (speakers & (speakers - 1)) == 0;
    if (oneVoiced && (e.st.vm.scenarioWords[241] & 1) != 0)
      cur.colourIndex = 24 + std::countr_zero(static_cast<uint32_t>(speakers));
  }
};

// The lines of a page to draw again (modes 1-3): from the log, or from the page store while
// the page has not been committed.
std::vector<PendingLine> pageLinesAt(Engine& e, int message) {
  TextState& t = e.st.text;
  std::vector<PendingLine> lines;
  if (message < 0) return lines;
  // The page still being written is read from the page store, from its first line up to the
  // current one.
  if (message == t.log.log_write) {
    const PageStore& p = t.pageStore;
    for (int k = p.first; k != p.current; k = (k + 1) % kPageLines)
      lines.push_back({0, p.flags[static_cast<size_t>(k)], p.lines[static_cast<size_t>(k)].data()});
    return lines;
  }
  for (int k = 0; k < kLogSize; ++k) {
    size_t i = static_cast<size_t>((message + k) % kLogSize);
    // A log page runs until an empty slot or the next line marked as a page start.
    if (!t.log.logLine[i] || (k > 0 && (t.log.logAttributes[i] & 1))) break;
    lines.push_back({0, t.log.logFlag[i], t.log.logText[i].data()});
  }
  return lines;
}

// The log view remembers which log line each of its display lines shows.
void noteDisplayLines(TextState& t, int logIndex, int firstLine) {
  LogView& v = t.logView;
  // Display lines from firstLine to the current page line, capped at the view's last line, map to
  // this log line.
  int last = std::min(t.page_lines, kLogViewLines - 1);
  for (int k = std::max(firstLine, 0); k <= last; ++k) {
    v.displayLog[static_cast<size_t>(k)] = logIndex;
    v.displayFirst[static_cast<size_t>(k)] = firstLine;
  }
}

}  // namespace

bool hangingCharacter(uint16_t code, int entries) {
  const auto& k = kinsokuCodes();
  // Only the first `entries` codes take part; needsBreak asks for 35 or 8.
  return std::find(k.begin(), k.begin() + std::min<size_t>(k.size(), static_cast<size_t>(entries)),
                   code) != k.begin() + std::min<size_t>(k.size(), static_cast<size_t>(entries));
}

int measureText(Engine& e, std::string_view s) {
  // The result is in bytes, one half-width cell each.
  int units = 0;
  for (size_t i = 0; i < s.size() && s[i] != '\0';) {
    uint8_t b = static_cast<uint8_t>(s[i]);
    char d = i + 1 < s.size() ? s[i + 1] : '\0';
    // A ruby in brackets has no width; an unclosed "[" counts as a character.
    if (b == '[') {
      size_t close = s.find(']', i);
      if (close != std::string_view::npos) {
        i = close + 1;
        continue;
      }
    }
    if (b == '%' && (d == 'f' || d == 'p' || (d >= 'A' && d <= 'Z'))) {
      // A macro counts as its expansion's bytes plus one.
      units += static_cast<int>(expandTextMacros(e, s.substr(i, 2)).size()) + 1;
      i += 2;
      continue;
    }
    // Code characters and base brackets count zero and consume only their own byte; the bytes
    // after them are counted as text.
    bool zero = b == '#' || b == '@' || b == '-' || b == '+' || b == '?' || b == kBaseOpen ||
                b == kBaseClose;
    size_t n = sjis::charLength(s, i);
    units += zero ? 0 : static_cast<int>(n);
    i += zero ? 1 : n;
  }
  return units;
}

void appendPendingLine(Engine& e, std::string_view text, uint16_t offset, uint8_t flag) {
  // Queued lines are taken by the next Scenario showMessage.
  e.st.text.pendingLines.push_back({offset, flag, std::string(text)});
}

void showMessage(Engine& e, int message, ShowMode mode, ShowOptions options) {
  TextState& t = e.st.text;
  std::vector<PendingLine> lines;
  if (mode == ShowMode::Scenario) {
    // Clearing the click flag stops a click made before this message from making it instant.
    e.st.input.click_flag = false;
    // The swap empties the queue, so each pending line is shown once.
    lines.swap(t.pendingLines);
  } else {
    lines = pageLinesAt(e, message);
    // Redrawn pages never wait.
    options.waits = false;
  }
  t.message_in_progress = true;
  t.interrupted = false;
  // The anti-alias setting is taken from the configuration once, before the first message lays out
  // glyphs.
  if (!t.antiAliasApplied) setTextAntiAlias(t, e.st.persist.config.chranti != 0 ? 1 : 0);
  // A hidden window with a partly filled page is drawn again first, so the new lines follow what
  // the page already holds.
  if (mode == ShowMode::Scenario && !isWindowVisible(e, t.current_window) && t.page_lines > 0)
    showMessage(e, t.windows[static_cast<size_t>(t.current_window)].pageStart,
                ShowMode::ContinuedPage);
  Layout layout(e, mode, options);
  layout.makeFonts(layout.c.textSize);
  drawWaitCursorImage(e);
  // On a fresh page the first line decides the name line; the window is shown (except in fast
  // forward), framed and presented.
  if (t.page_lines == 0 && !t.log_only) {
    if (!lines.empty()) decideNameLine(t, layout.c, lines.front().text);
    if (!isWindowVisible(e, t.current_window) && e.st.vm.fast_forward == 0)
      showWindow(e, t.current_window);
    loadWindowFrame(e, layout.w.windowClass, t.current_window);
    presentWindow(e, t.current_window);
  }
  bool previousLarge = false;
  MessageVoice voice;
  for (size_t i = 0; i < lines.size() && !layout.stopped; ++i) {
    // A page filled by the previous line is turned here. Scenario pages are committed first, and
    // the log view stops instead.
    if (layout.pageFull()) {
      if (mode == ShowMode::LogPage) break;  // the log view's last display line is used
      if (mode == ShowMode::Scenario) commitPage(e);
      clearPage(e, true);
    }
    // A page's start is its log position; for redraws it is the message being redrawn.
    if (t.page_lines == 0)
      layout.w.pageStart = mode == ShowMode::Scenario ? t.log.log_write : message;
    int32_t attributes = mode == ShowMode::Scenario ? recordLineAttributes(e, lines[i].flag) : 0;
    // The cursor belongs to the whole message: once read or instant, every later line is too.
    layout.cur.colourIndex = LineCursor{}.colourIndex;
    // Read colouring is decided only at a page start.
    if (t.page_lines == 0 && mode == ShowMode::Scenario && isTextRead(e) &&
        e.st.vm.extrasMode == 0 && e.st.persist.config.mcolkidoku != 0)
      layout.cur.read = 1;
    // The name line is only the first line of a fresh page that has a name, in a class with a name
    // line; it is laid out without typing.
    layout.nameLine =
        t.page_lines == 0 && i == 0 && (t.name_shown || t.empty_name) && layout.c.hasNameLine != 0;
    if (mode == ShowMode::Scenario)
      voice.line(e, layout.cur, i, layout.nameLine, attributes, lines[i].text);
    // In the log view, a line that is only the empty name is skipped.
    if (mode == ShowMode::LogPage && startsWith(lines[i].text, "【】") && lines[i].text.size() == 4)
      continue;
    int firstLine = t.page_lines;
    previousLarge = layout.layoutText(lines[i].text, previousLarge) == 2;
    if (mode == ShowMode::LogPage)
      noteDisplayLines(t, (message + static_cast<int>(i)) % kLogSize, firstLine);
    if (layout.stopped) break;
    // The stored line is closed only in scenario mode, because redraws have nothing to store.
    if (mode == ShowMode::Scenario) layout.closeStoreLine();
    t.page_lines += 1;
    // When lines remain after a full page, a scenario waits for a click and turns the page at the
    // next line; other modes stop.
    if (layout.pageFull() && i + 1 < lines.size()) {
      if (mode != ShowMode::Scenario) break;
      if (!layout.waitClick(ClickWaitKind::PageEnd)) break;
    }
  }
  // ContinuedPage runs inside a scenario message, so it leaves the flag for the outer call to
  // clear.
  if (mode != ShowMode::ContinuedPage) t.message_in_progress = false;
  if (t.log_only) return;
  // Characters of window 15 are not presented one by one (the log view presents its text
  // area); a message shown there by the scenario is presented whole.
  if (t.current_window == kLogWindow && mode != ShowMode::LogPage) presentWindow(e, kLogWindow);
  // After an uninterrupted scenario message, waits for the end click and then reports the message
  // as read.
  if (mode == ShowMode::Scenario && !t.interrupted) {
    layout.waitClick(ClickWaitKind::MessageEnd);
    if (t.sound.messageRead != nullptr) t.sound.messageRead(e);
  }
}

void recordMessageSilently(Engine& e) {
  TextState& t = e.st.text;
  // The page on screen is committed and cleared. The pending lines are then laid out with log_only
  // set, so they reach the page store and the log attributes but are neither drawn nor waited for.
  commitPage(e);
  clearPage(e, false);
  t.log_only = true;
  showMessage(e, 0, ShowMode::Scenario, ShowOptions{false, true});
  t.log_only = false;
}

}  // namespace pendrelo
