// Menu 101 and the rules that grey its items.
#include "base/sjis.h"
#include "core/engine.h"
#include "core/menus.h"
#include "core/recorded_session.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

// Pop-up items start enabled; the top-level entries made by command start greyed until
// updateMenuItems applies its rules.
MenuItem item(int32_t command, const char* utf8) {
  return MenuItem{command, sjis::fromUtf8(utf8), true};
}

MenuTopItem command(int32_t id, const char* utf8) {
  MenuTopItem top;
  top.text = sjis::fromUtf8(utf8);
  top.command = id;
  top.enabled = false;
  return top;
}

MenuTopItem popup(const char* utf8, std::vector<MenuItem> items, bool right = false) {
  MenuTopItem top;
  top.text = sjis::fromUtf8(utf8);
  top.items = std::move(items);
  top.rightAligned = right;
  return top;
}

// position() indexes this vector by bar position, so reordering these entries changes which entry
// each menu position constant reaches.
std::vector<MenuTopItem> mainMenu() {
  using namespace menu;
  return {
      command(kSave, "ｾｰﾌﾞ(&S)"), command(kLoad, "ﾛｰﾄﾞ(&L)"), command(kConfig, "設定(&C)"),
      popup("ﾍﾙﾌﾟ(&H)", {item(kHelpContents, "目次(&C)"), item(kUpdate, "アップデート(&U)"),
                         item(kOfficialSite, "オフィシャルサイトへ(&H)"),
                         item(kSurvey, "アンケートページへ(&E)"), item(kInformation, "情報(&G)"),
                         item(kSaveRecordingCommand, "バグ報告用の記録を保存(&B)")}),
      popup("終了(&E)",
            {item(kMainMenu, "メインメニューに戻る(&R)"), item(kQuit, "ゲームを終わる(&X)")},
            true)};
}

bool& position(Engine& e, int pos) {
  return e.st.shell.menu.bar[static_cast<size_t>(pos)].enabled;
}

// Every condition must hold for Save: a scenario block other than 0, 3 or 4, no extras or menu
// mode, no replay or demo section, resume_to_mark clear, and saveAllowed set.
bool saveRule(Engine& e) {
  const VmState& vm = e.st.vm;
  int block = vm.currentScenario;
  return block != 0 && block != 3 && block != 4 && vm.extrasMode == 0 &&
         e.st.shell.menu.saveAllowed && !replayBitSet(e) && !e.st.shell.demoSection &&
         !vm.resume_to_mark && !vm.menuMode;
}

// For example, block 3 with the pages-exist bit set enables Load, even though the same block
// forbids Save.
bool loadRule(Engine& e) {
  int block = e.st.vm.currentScenario;
  return block != 2 && block != 4 && (e.st.vm.scenarioWords[kFlagsWord] & kPagesExistBit) != 0;
}

bool configRule(Engine& e) {
  return !e.st.input.messageBoxOpen && e.st.vm.currentScenario != 4;
}

// Sets one position; true when it changed.
bool setPosition(Engine& e, int pos, bool enabled) {
  bool& state = position(e, pos);
  if (state == enabled) return false;
  state = enabled;
  return true;
}

// Save, Load and Configuration are the system buttons SAVE, LOAD and CONFIG (ids 4, 5, 6).
void mirrorIntoButtonBar(Engine& e) {
  // Positions kSavePos to kConfigPos land in button slots 4+pos; the redraw hook is optional and
  // is called only when it is set.
  MenuState& m = e.st.shell.menu;
  for (int pos = menu::kSavePos; pos <= menu::kConfigPos; ++pos)
    m.buttonBar[static_cast<size_t>(4 + pos)] = position(e, pos) ? 1 : 0;
  if (e.st.input.hooks.systemButtonsRedraw) e.st.input.hooks.systemButtonsRedraw(e);
}

// Searches only pop-up items, never top-level entries, and returns the first match; the pointer is
// valid only until an item vector changes.
MenuItem* findItem(Engine& e, int32_t id) {
  for (MenuTopItem& top : e.st.shell.menu.bar)
    for (MenuItem& it : top.items)
      if (it.command == id) return &it;
  return nullptr;
}

}  // namespace

// rememberedAll is left as it is: with allDisabled false, restoreAllMenus does not read it.
void createMainMenu(Engine& e) {
  MenuState& m = e.st.shell.menu;
  m.bar = mainMenu();
  m.closeEnabled = true;
  m.allDisabled = false;
  m.buttonBar.fill(0);
}

// During a demo section nothing is sent to the host, so changes made then appear only on a later
// draw. revision counts each bar actually sent.
void drawMenuBar(Engine& e) {
  if (e.st.shell.demoSection) return;
  ++e.st.shell.menu.revision;
  std::vector<host::MenuBarItem> bar;
  for (const MenuTopItem& top : e.st.shell.menu.bar) {
    host::MenuBarItem t{top.command, sjis::toUtf8(top.text), top.enabled, top.rightAligned, {}};
    for (const MenuItem& it : top.items)
      t.items.push_back({it.command, sjis::toUtf8(it.text), it.enabled, false, {}});
    bar.push_back(std::move(t));
  }
  e.host.setMenuBar(bar);
}

// Each argument is -1 to leave a position, 0 to grey it, or non-zero to enable it subject to its
// rule; help and end have no rule. For example, (1, -1, 0, -1, -1) re-evaluates Save, greys Config
// and leaves the rest. The button bar is mirrored only for Save, Load or Config changes.
void updateMenuItems(Engine& e, int save, int load, int config, int help, int end) {
  if (e.st.shell.menu.bar.empty()) return;
  bool mirrored = false, changed = false;
  auto apply = [&](int ask, int pos, bool rule, bool mirror) {
    if (ask == -1) return;
    if (setPosition(e, pos, ask != 0 && rule)) {
      changed = true;
      mirrored = mirrored || mirror;
    }
  };
  apply(save, menu::kSavePos, save != -1 && saveRule(e), true);
  apply(load, menu::kLoadPos, load != -1 && loadRule(e), true);
  apply(config, menu::kConfigPos, config != -1 && configRule(e), true);
  apply(help, menu::kHelpPos, true, false);
  apply(end, menu::kEndPos, true, false);
  if (mirrored) mirrorIntoButtonBar(e);
  if (changed) drawMenuBar(e);
}

void refreshMenuItems(Engine& e, int help, int end) {
  const VmState& vm = e.st.vm;
  MenuState& m = e.st.shell.menu;
  // calm means no demo section and no resume_to_mark. Load also needs no extras mode and
  // loadAllowed, and Config needs the musicHalfVolume hook, when set, to report false. Save is
  // always asked as 1, so its rule alone decides.
  bool calm = !e.st.shell.demoSection && !vm.resume_to_mark;
  bool halfVolume = m.musicHalfVolume && m.musicHalfVolume(e);
  updateMenuItems(e, 1, vm.extrasMode == 0 && m.loadAllowed && calm ? 1 : 0,
                  calm && !halfVolume ? 1 : 0, help, end);
}

void menusOff(Engine& e) {
  // Both this and menusRestore do nothing during a demo section, so they cannot override what
  // cmdDemoBegin greyed.
  if (e.st.shell.demoSection) return;
  updateMenuItems(e, 0, 0, 0, 0, 0);
}

void menusRestore(Engine& e) {
  if (e.st.shell.demoSection) return;
  refreshMenuItems(e, 1, 1);
}

void disableAllMenus(Engine& e) {
  MenuState& m = e.st.shell.menu;
  if (e.st.shell.demoSection || m.bar.empty()) return;
  // Only the first of repeated disables saves the positions; a second call would otherwise
  // remember all-false.
  if (!m.allDisabled)
    for (int pos = 0; pos < menu::kPositions; ++pos) m.rememberedAll[pos] = position(e, pos);
  m.allDisabled = true;
  for (int pos = 0; pos < menu::kPositions; ++pos) position(e, pos) = false;
  m.closeEnabled = false;
  mirrorIntoButtonBar(e);
  drawMenuBar(e);
}

void restoreAllMenus(Engine& e) {
  MenuState& m = e.st.shell.menu;
  if (e.st.shell.demoSection || m.bar.empty()) return;
  m.closeEnabled = true;
  // The remembered positions are applied only while a disable is pending; otherwise the current
  // positions stay, and only the close box and the mirrors are refreshed.
  if (m.allDisabled)
    for (int pos = 0; pos < menu::kPositions; ++pos) position(e, pos) = m.rememberedAll[pos];
  m.allDisabled = false;
  mirrorIntoButtonBar(e);
  drawMenuBar(e);
}

bool menuItemExists(Engine& e, int32_t id) {
  for (const MenuTopItem& top : e.st.shell.menu.bar)
    if (top.command == id) return true;
  return findItem(e, id) != nullptr;
}

// A pop-up's items cannot be reached while the pop-up itself is greyed.
bool menuItemEnabled(Engine& e, int32_t id) {
  for (const MenuTopItem& top : e.st.shell.menu.bar) {
    if (top.command == id) return top.enabled;
    for (const MenuItem& it : top.items)
      if (it.command == id) return top.enabled && it.enabled;
  }
  return false;
}

void setMenuItemEnabled(Engine& e, int32_t id, bool enabled) {
  if (MenuItem* it = findItem(e, id)) it->enabled = enabled;
}

void insertMenuItem(Engine& e, int32_t id, std::string_view text, int32_t before) {
  // A duplicate id is ignored, and so is an unknown before command: in that case the item is
  // inserted nowhere.
  if (findItem(e, id) != nullptr) return;
  for (MenuTopItem& top : e.st.shell.menu.bar)
    for (size_t i = 0; i < top.items.size(); ++i)
      if (top.items[i].command == before) {
        top.items.insert(top.items.begin() + static_cast<std::ptrdiff_t>(i),
                         MenuItem{id, std::string(text), true});
        return;
      }
}

// Removes every matching item from every pop-up; top-level entries are not searched.
void deleteMenuItem(Engine& e, int32_t id) {
  for (MenuTopItem& top : e.st.shell.menu.bar)
    std::erase_if(top.items, [id](const MenuItem& it) { return it.command == id; });
}

}  // namespace pendrelo
