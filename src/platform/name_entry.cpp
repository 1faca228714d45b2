/*
 * Runs the modal player-name screen. NameScreen::run ends any fast-forward, loads the background
 * and button-sheet pictures, builds two fonts and then polls input in loop. Each pass maps the
 * pointer to a Hover, which is either a button index or a grid cell, and redraws only when the
 * hover or the button state changes. Clicks go through act to switch tables, edit the name, open
 * the typing dialog or confirm. The name is edited in place in the configuration, and run puts the
 * starting text back unless the player confirmed. Each redraw composes the background, the button
 * cells, the table text and the name into the main buffer, then presents the whole surface.
 */
#include "platform/name_entry.h"

#include "base/sjis.h"
#include "core/engine.h"
#include "core/idle_wait.h"
#include "core/menus.h"
#include "core/pump.h"
#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "input/flags.h"
#include "input/key_waits.h"
#include "platform/name_tables.h"
#include "sound/sound.h"
#include "stage/picture_loaders.h"
#include "text/draw_text.h"
#include "text/glyph.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

constexpr uint32_t kTextColour = 0xF0E6BE;      // RGB (190, 230, 240) as 0x00BBGGRR
constexpr uint32_t kSelectedColour = 0x87B4D2;  // RGB (210, 180, 135)
constexpr int kMinchoFace = 1;
// Where the button sheet keeps the cell highlight: below the eight buttons' rows.
constexpr Rect kHighlightArea{0, 8 * kNameButtonHeight, kCellSize,
                              8 * kNameButtonHeight + kCellSize};
constexpr uint16_t kNameEntryBit = 0x0400;  // word 247: the name entry is pending

// The first eight values are the buttons in kNameButtonTops order, the same index hoverAt stores
// in Hover::element. The last two are grid cells, so drawButtons' state test never matches them.
enum Action : int {
  kHiraganaTable,
  kKatakanaTable,
  kKanjiIndex,
  kKeyboard,
  kDefaultName,
  kClearName,
  kDeleteLast,
  kConfirm,
  kCharacterCell,
  kIndexCell,
};

// An element of -1 means nothing is under the pointer. Column and row mean something only for the
// two grid elements and stay 0 for buttons; the defaulted equality is how loop notices a change.
struct Hover {
  int element = -1;
  int column = 0, row = 0;
  bool operator==(const Hover&) const = default;
};

// Half-open range: low is inside, low + count is not.
bool inside(int v, int low, int count) {
  return v >= low && v < low + count;
}

// The cell of a grid whose origin is (left, top) under point p; false outside it.
bool gridCell(Point p, int top, int columns, int rows, Hover& out, int element) {
  // The first test is the same as p.x < kTableX, since every grid shares that left edge. Column
  // and row come from integer division, so p.x = 163 gives (163 - 113) / 25 = 2. On false, out is
  // left untouched.
  if (p.x <= kTableX - 1 || p.y <= top - 1) return false;
  const int column = (p.x - kTableX) / kCellSize, row = (p.y - top) / kCellSize;
  if (column >= columns || row >= rows) return false;
  out = Hover{element, column, row};
  return true;
}

class NameScreen {
 public:
  NameScreen(Engine& e, int32_t k) : e_(e), k_(k) {}

  // If either picture fails to load, loop never runs, confirmed stays false and the starting name
  // is restored. Both surfaces are released either way, and imeWanted is true only while the
  // screen is open.
  int32_t run() {
    endFastForward();
    e_.st.shell.menu.imeWanted = true;
    const std::string started = name();
    bool confirmed = false;
    if (loadPictures()) {
      cellFont_ = createTextFont(e_.st.text, kMinchoFace, 400, kCellTextHeight);
      nameFont_ = createTextFont(e_.st.text, kMinchoFace, 400, kNameHeight);
      redraw();
      // Waits for held keys to be let go before the loop starts reading clicks.
      waitKeysReleased(e_, false, false, false);
      confirmed = loop();
    }
    if (!confirmed) name() = started;
    releaseSurface(e_, background_);
    releaseSurface(e_, sheet_);
    e_.st.shell.menu.imeWanted = false;
    waitKeysReleased(e_, false, false, false);
    return confirmed ? 1 : 0;
  }

 private:
  // The given name is edited directly in the persistent configuration, so run must restore it on
  // every unconfirmed exit.
  std::string& name() { return e_.st.persist.config.name; }

  // A fast-forward would run through the screen: it ends here, with the music it held off.
  void endFastForward() {
    VmState& vm = e_.st.vm;
    if (vm.fast_forward == 0) return;
    vm.fast_forward = 0;
    e_.st.persist.config.bgm = vm.fastForwardSavedBgm;
    bgmFollowSwitch(e_);
  }

  // Pictures are k + 1 and k + 41. The && means the sheet is not loaded when the background fails.
  bool loadPictures() {
    return loadEventPicture(e_, k_ + kNameBackgroundOffset, false, background_) &&
           loadEventPicture(e_, k_ + kNameSheetOffset, false, sheet_);
  }

  // Returns true only through a successful confirm. It returns false when pumpStep returns 0, the
  // engine is ending or a save is being loaded.
  bool loop() {
    InputState& in = e_.st.input;
    IdleWait idle{e_};
    for (;;) {
      idle.sleep();
      // An inactive window counts as hovering nothing, so highlights and pressed states clear.
      const Hover now = e_.host.windowStatus().active ? hoverAt({in.mouseX, in.mouseY}) : Hover{};
      // Redraws only when the hovered element or the left-button state differs from the last drawn
      // frame.
      if (now != hover_ || in.leftDown != pressedDrawn_) {
        hover_ = now;
        pressedDrawn_ = in.leftDown;
        redraw();
      }
      // The click acts on the hover computed just above. act returns true only when confirm
      // accepts the name.
      if (in.click_flag && act(hover_)) return true;
      if (in.cancel_held) deleteLast();
      // Both flags are cleared on every pass, so each click or cancel acts once.
      in.click_flag = false;
      in.cancel_held = false;
      if (pumpStep(e_) == 0 || e_.st.shell.runState == kEnding ||
          e_.st.persist.saves.loadInProgress)
        return false;
    }
  }

  // Away from the index table only the kana grid is tested. On the index table the kanji grid is
  // tried first and the index grid (top 124) only when it misses. Buttons are tested last and
  // override any cell.
  Hover hoverAt(Point p) const {
    Hover h;
    if (table_ != NameTable::KanjiIndex) {
      gridCell(p, kTableY, kKanaColumns, kKanaRows, h, kCharacterCell);
    } else if (!gridCell(p, kTableY, kKanjiColumns, kKanjiRows, h, kCharacterCell)) {
      gridCell(p, kIndexY, kIndexColumns, kIndexRows, h, kIndexCell);
    }
    for (int b = 0; b < 8; ++b)
      if (inside(p.x, kNameButtonX, kNameButtonWidth) &&
          inside(p.y, kNameButtonTops[b], kNameButtonHeight))
        h = Hover{b, 0, 0};
    return h;
  }

  // The character a hovered cell stands for; empty for a blank cell.
  std::string cellText(const Hover& h) const {
    if (h.element == kIndexCell) return tableCell(NameTable::KanjiIndex, h.column, h.row);
    if (h.element != kCharacterCell) return {};
    if (table_ != NameTable::KanjiIndex) return tableCell(table_, h.column, h.row);
    // The kanji grid stays empty until an index group has been chosen.
    return groupChosen_ ? kanjiCell(group_, h.column, h.row) : std::string();
  }

  bool act(const Hover& h);
  // Used by the delete button and by the cancel input in loop.
  void deleteLast() {
    dropLastCharacter(name());
    redraw();
  }
  // Switching tables drops any chosen group, so the index table reopens without a kanji grid.
  void showTable(NameTable table) {
    table_ = table;
    groupChosen_ = false;
    redraw();
  }
  void chooseGroup(const Hover& h) {
    // A blank index cell has no group; nothing changes and no redraw happens.
    if (!indexGroup(h.column, h.row, group_)) return;
    groupChosen_ = true;
    chosenLabel_ = h;
    redraw();
  }
  void appendCell(const Hover& h) {
    const std::string cell = cellText(h);
    // Only two-byte Shift-JIS characters are appended. Blank cells give empty text and are
    // skipped.
    if (cell.size() != 2) return;
    // Keeps at most kNameCharsMax characters by replacing the last one. For example, 18 bytes
    // gives 9 > 8, so the name is cut to 16 bytes and the new cell brings it back to 18.
    if (static_cast<int>(name().size() / 2) > kNameCharsMax - 1) dropLastCharacter(name());
    name() += cell;
    redraw();
  }
  void openKeyboard();
  bool confirm();

  void redraw();
  void drawButtons(const Surface& s);
  void drawTable(const Surface& s);
  // Text is drawn one pixel below the cell's top; the shadow colour is derived from the text
  // colour.
  void drawCell(const Surface& s, const std::string& text, int x, int y, uint32_t colour) {
    drawTextRun(e_, s, text, cellFont_, Point{x, y + 1}, kCellTextHeight, colour,
                shadeColour(colour, 0.3));
  }

  Engine& e_;
  // The scenario's argument. It offsets the picture numbers, and a non-zero value sends the typing
  // dialog to the family name.
  int32_t k_;
  Surface background_, sheet_;
  TextFont cellFont_, nameFont_;
  NameTable table_ = NameTable::Hiragana;
  bool groupChosen_ = false;
  // Meaningful only while groupChosen_ is true.
  KanjiGroup group_;
  // The index cell drawn in kSelectedColour while a group is chosen.
  Hover chosenLabel_;
  Hover hover_;
  // The left-button state the last redraw showed, compared in loop to detect a press change.
  bool pressedDrawn_ = false;
};

bool NameScreen::act(const Hover& h) {
  switch (h.element) {
    case kHiraganaTable:
      showTable(NameTable::Hiragana);
      break;
    case kKatakanaTable:
      showTable(NameTable::Katakana);
      break;
    case kKanjiIndex:
      showTable(NameTable::KanjiIndex);
      break;
    case kKeyboard:
      openKeyboard();
      break;
    case kDefaultName:  // the default name is the empty text
    case kClearName:
      name().clear();
      redraw();
      break;
    case kDeleteLast:
      deleteLast();
      break;
    case kConfirm:
      return confirm();
    case kCharacterCell:
      appendCell(h);
      break;
    case kIndexCell:
      chooseGroup(h);
      break;
    default:
      break;
  }
  return false;
}

void NameScreen::openKeyboard() {
  drawMenuBar(e_);
  clearInputFlags(e_);
  // A non-zero k_ makes the dialog edit the family name; otherwise it edits the given name.
  std::string& target = k_ != 0 ? e_.st.text.playerFamilyName : name();
  std::string text = target;
  // The dialog works on a copy, and the target changes only when it returns true. The result is
  // cut to the buffer size less its terminator: 19 bytes for the given name, 49 for the family
  // name.
  if (nameDialog(e_, text)) target = sjis::cut(text, (k_ != 0 ? kFamilyNameBytes : kNameBytes) - 1);
  redraw();
}

bool NameScreen::confirm() {
  // An empty name is refused with a message box and the screen stays open.
  if (name().empty()) {
    e_.host.messageBox("Sorvane", "名前が入力されていません。", host::Buttons::Ok);
    return false;
  }
  // Clears the pending name-entry bit in the scenario's flags word before reporting success.
  e_.st.vm.scenarioWords[kFlagsWord] &= static_cast<uint16_t>(~kNameEntryBit);
  return true;
}

void NameScreen::redraw() {
  const Surface s = bufferSurface(e_.st.graphics, kMainBuf);
  // Without main-buffer pixels nothing is drawn or presented.
  if (s.pixels == nullptr) return;
  blit(e_.st.graphics, s, Point{0, 0}, background_, wholeRect(background_), kModeCopy);
  drawButtons(s);
  drawTable(s);
  drawTextRun(e_, s, name(), nameFont_, Point{kNameX, kNameY}, kNameHeight, kTextColour,
              shadeColour(kTextColour, 0.3));
  presentRect(e_, 0, 0, s.width, s.height, true);
}

void NameScreen::drawButtons(const Surface& s) {
  for (int b = 0; b < 8; ++b) {
    // The sheet column: 0 idle, 1 hovered, 2 hovered and pressed. Button 3 hovered and pressed
    // takes x 176…264, y 72…96.
    const int state = hover_.element == b ? (pressedDrawn_ ? 2 : 1) : 0;
    const Rect area{state * kNameButtonWidth, b * kNameButtonHeight, (state + 1) * kNameButtonWidth,
                    (b + 1) * kNameButtonHeight};
    blit(e_.st.graphics, s, Point{kNameButtonX, kNameButtonTops[b]}, sheet_, area, kModeBlend);
  }
}

void NameScreen::drawTable(const Surface& s) {
  // The highlight is drawn only under a non-blank cell, and before the text so the text stays on
  // top.
  if ((hover_.element == kCharacterCell || hover_.element == kIndexCell) &&
      !cellText(hover_).empty()) {
    const int top = hover_.element == kIndexCell ? kIndexY : kTableY;
    blit(e_.st.graphics, s,
         Point{kTableX + hover_.column * kCellSize, top + hover_.row * kCellSize}, sheet_,
         kHighlightArea, kModeBlend);
  }
  // The kana tables fill the whole 23 x 5 grid; blank cells are drawn as empty text.
  if (table_ != NameTable::KanjiIndex) {
    for (int r = 0; r < kKanaRows; ++r)
      for (int c = 0; c < kKanaColumns; ++c)
        drawCell(s, tableCell(table_, c, r), kTableX + c * kCellSize, kTableY + r * kCellSize,
                 kTextColour);
    return;
  }
  for (int r = 0; r < kIndexRows; ++r)
    for (int c = 0; c < kIndexColumns; ++c) {
      const bool chosen = groupChosen_ && chosenLabel_.column == c && chosenLabel_.row == r;
      drawCell(s, tableCell(NameTable::KanjiIndex, c, r), kTableX + c * kCellSize,
               kIndexY + r * kCellSize, chosen ? kSelectedColour : kTextColour);
    }
  // The kanji grid under the index appears only after a group was chosen.
  if (!groupChosen_) return;
  for (int r = 0; r < kKanjiRows; ++r)
    for (int c = 0; c < kKanjiColumns; ++c) {
      const std::string cell = kanjiCell(group_, c, r);
      // An empty cell ends the drawing of that row.
      if (cell.empty()) break;
      drawCell(s, cell, kTableX + c * kCellSize, kTableY + r * kCellSize, kTextColour);
    }
}

}  // namespace

// A name shorter than two bytes becomes empty.
void dropLastCharacter(std::string& name) {
  name.resize(name.size() >= 2 ? name.size() - 2 : 0);
}

// A fresh screen per call, so the table always starts at hiragana with no group chosen.
int32_t nameEntry(Engine& e, int32_t k) {
  return NameScreen(e, k).run();
}

}  // namespace pendrelo
