// Typed access to the settings store, with the registry's rules: each operation addresses one
// value of the game's key "Software\QUOR\Pendrelo" in the machine or the user hive and reports
// success as a bool; a read of a missing value, or of one of the wrong type or size, is false.
// Texts are Shift-JIS. Writes change the hive in memory; settingsFlush puts it on disk.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pendrelo {

struct Engine;

constexpr const char* kSettingsKey = "Software\\QUOR\\Pendrelo";
constexpr const char* kInstallKey = "Software\\QUOR\\Pendrelo\\install";

bool regReadMachineDword(Engine& e, std::string_view name, uint32_t& out);
// `size` is the buffer of the original (including the terminator): a longer value fails.
bool regReadMachineString(Engine& e, std::string_view name, size_t size, std::string& out);
bool regReadUserDword(Engine& e, std::string_view name, uint32_t& out);
bool regReadUserString(Engine& e, std::string_view name, size_t size, std::string& out);
bool regWriteUserDword(Engine& e, std::string_view name, uint32_t value);
bool regWriteUserString(Engine& e, std::string_view name, std::string_view text);

// The installation entry of the machine hive. Each requested output is read in the order
// "dir", "cur", "set"; the first failed read ends it with false. Folders come back as native
// paths ending in a separator.
bool readInstallEntry(Engine& e, std::string* dir, std::string* cur, uint32_t* set);

// Reads both hives from their files (start-up, before anything reads a setting).
void settingsLoad(Engine& e);
// Writes the user hive to its file if it changed; false when that write failed.
bool settingsFlush(Engine& e);

}  // namespace pendrelo
