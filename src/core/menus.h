// The menu bar's model and the enable rules of Save, Load and Configuration. Declared here so
// every subsystem can grey and restore the menu around what it does; the shell implements it.
#pragma once
#include <cstdint>
#include <string_view>

namespace pendrelo {

struct Engine;

// Menu 101 as the window is created with it (Save, Load and Configuration greyed).
void createMainMenu(Engine& e);
// -1 leaves an item unchanged; otherwise Save, Load and Configuration follow their rules and
// Help and End are enabled or greyed as asked. Save, Load and Configuration are mirrored into
// the button-bar enable table.
void updateMenuItems(Engine& e, int save, int load, int config, int help, int end);
// updateMenuItems as the usual callers ask it: Save, Load and Configuration by the play state.
void refreshMenuItems(Engine& e, int help, int end);
// Grey Save, Load, Configuration, Help and End / enable them again by the rules (nothing
// during a demo section).
void menusOff(Engine& e);
void menusRestore(Engine& e);
// Grey every item and the window's Close item, remembering their states / put them back.
void disableAllMenus(Engine& e);
void restoreAllMenus(Engine& e);
// The message windows' system buttons that the play state offers, by group (-1 leaves a group
// unchanged): HIDE, SKIP, AUTO, LOG and VOICE. Changed buttons are redrawn; the cursor follows.
void updateButtonBar(Engine& e, int hide, int skip, int autoMode, int log, int voice);
// Redraws the bar on its carrier; nothing during a demo section.
void drawMenuBar(Engine& e);
// Whether a command's item exists and is enabled (a greyed item cannot be chosen).
bool menuItemEnabled(Engine& e, int32_t command);
bool menuItemExists(Engine& e, int32_t command);
void setMenuItemEnabled(Engine& e, int32_t command, bool enabled);
// Inserts an item with the text "%sに戻る(&X)" made from `name` (Shift-JIS) before the item
// `before`, unless `command` is already there; deletes one by its command.
void insertMenuItem(Engine& e, int32_t command, std::string_view text, int32_t before);
void deleteMenuItem(Engine& e, int32_t command);
// One menu command (the window procedure's Command message).
void menuCommand(Engine& e, int32_t command);

}  // namespace pendrelo
