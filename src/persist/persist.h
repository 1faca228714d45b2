// The configuration and the system data: what start-up, the game loop and the per-game reset
// call. Settings live in the user hive of the settings store (platform/registry.h); the system
// data is SAVE00.DAT in the save folder, an image of scenario words 100 … 131319.
#pragma once
#include <cstdint>

namespace pendrelo {

struct Engine;

// Size of SAVE00.DAT: scenario words 100 … 131319, two little-endian bytes each.
constexpr uint32_t kSystemDataBytes = 262440;

// Creates DOCUMENTS/QUOR/Sorvane (writing "readme.txt" when the last level is new) and sets
// saveFolder. False when there is no documents folder.
bool saveFolderPrepare(Engine& e);

// Reads every setting with its default and range, runs the "instcnt" / "fsmode" rule (setting
// the shell's fullScreen) and puts "hint" into word 247.
void configLoad(Engine& e);

// Reads the window placement (the defaults centre an 800 x 600 client on a screen of the given
// size) and then SAVE00.DAT into the scenario words (systemDataLoad). Warns about a file that
// delivers nothing; a missing file leaves the system data empty.
void placementAndSystemDataLoad(Engine& e, int screenWidth, int screenHeight);

// Zeroes the system data: scenario words 100 … 131319.
void systemDataReset(Engine& e);

// Writes every setting to the user hive, replaces SAVE00.DAT and writes the hive to disk.
// A SAVE00.DAT that cannot be created or written is reported (warnings 5 and 4) and left as it
// was; false then. The settings are saved all the same.
bool systemDataSave(Engine& e);

// Copies the configuration into its mirror, scenario words 238 … 247.
void configMirrorWrite(Engine& e);

// Reads the configuration back from the mirror words; a value beyond its setting's range takes
// the setting's default. Returns the full-screen mode read back (the caller switches modes when
// it differs from the one in force).
bool configMirrorRead(Engine& e);

}  // namespace pendrelo
