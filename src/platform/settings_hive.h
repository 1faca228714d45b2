// One hive of the settings store that stands in for the registry: keys (paths below the root,
// such as "Software\QUOR\Pendrelo") holding named values of a registry type. Names compare
// without regard to ASCII case, as the registry's do. Texts are Shift-JIS bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pendrelo {

// Registry value types; other numbers are kept as they come.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

struct RegValue {
  std::string name;  // "" is the key's default value
  uint32_t type = kRegBinary;
  std::vector<uint8_t> data;  // REG_SZ data include the terminating zero
};

struct RegKey {
  std::string path;
  std::vector<RegValue> values;
};

struct Hive {
  std::vector<RegKey> keys;  // in the order first seen
  std::string file;          // where it is kept; empty: memory only
  bool dirty = false;        // changed since it was read or last written
  bool writable = true;      // false when the file exists but could not be read
};

const RegValue* hiveFind(const Hive& hive, std::string_view key, std::string_view name);
// Creates the key and the value as needed; marks the hive dirty only when something changed.
void hiveSet(Hive& hive, std::string_view key, std::string_view name, uint32_t type,
             std::vector<uint8_t> data);
// Creates the key (without values) when it does not exist yet.
void hiveCreateKey(Hive& hive, std::string_view key);
void hiveRemoveValue(Hive& hive, std::string_view key, std::string_view name);
// Removes the key and every key below it.
void hiveRemoveKey(Hive& hive, std::string_view key);

// The registry's read rules: a dword read needs type REG_DWORD and exactly 4 bytes.
bool hiveReadDword(const Hive& hive, std::string_view key, std::string_view name, uint32_t& out);
// A string read needs type REG_SZ, a non-zero length and room in a buffer of `bufferSize`
// bytes; the buffer's last byte is always 0. `out` is the text up to its first zero byte.
bool hiveReadString(const Hive& hive, std::string_view key, std::string_view name,
                    size_t bufferSize, std::string& out);
void hiveWriteDword(Hive& hive, std::string_view key, std::string_view name, uint32_t value);
// Stores the text and its terminator (length + 1 bytes).
void hiveWriteString(Hive& hive, std::string_view key, std::string_view name,
                     std::string_view text);

}  // namespace pendrelo
