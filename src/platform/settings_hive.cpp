/*
 * In-memory registry hive: a flat list of keys, each holding named typed values, with all key and
 * value lookups done by linear, case-insensitive search that returns the first match. Setting,
 * creating and removing mark the hive dirty only when its content really changes, which is what
 * hiveFlush later tests. The dword and string readers apply the registry's type and size rules on
 * top of hiveFind, and the writers encode values (little-endian dword, zero-terminated text)
 * before handing them to hiveSet.
 */
#include "platform/settings_hive.h"

#include <algorithm>
#include <cstring>

#include "base/le.h"
#include "base/sjis.h"

namespace pendrelo {
namespace {

RegKey* findKey(Hive& hive, std::string_view key) {
  for (RegKey& k : hive.keys) {
    if (sjis::equalsNoCase(k.path, key)) return &k;
  }
  return nullptr;
}

const RegKey* findKey(const Hive& hive, std::string_view key) {
  // The const overload reuses the mutable search and only reads through the result.
  return findKey(const_cast<Hive&>(hive), key);
}

// True when `path` is `key` itself or lies below it.
bool isWithin(std::string_view path, std::string_view key) {
  if (path.size() < key.size() || !sjis::equalsNoCase(path.substr(0, key.size()), key))
    return false;
  // The next byte must be a separator: key "A\B" covers "a\b" and "A\B\C" but not "A\BC".
  return path.size() == key.size() || path[key.size()] == '\\';
}

}  // namespace

const RegValue* hiveFind(const Hive& hive, std::string_view key, std::string_view name) {
  const RegKey* k = findKey(hive, key);
  if (!k) return nullptr;
  for (const RegValue& v : k->values) {
    if (sjis::equalsNoCase(v.name, name)) return &v;
  }
  return nullptr;
}

void hiveCreateKey(Hive& hive, std::string_view key) {
  if (findKey(hive, key)) return;
  hive.keys.push_back(RegKey{std::string(key), {}});
  hive.dirty = true;
}

void hiveSet(Hive& hive, std::string_view key, std::string_view name, uint32_t type,
             std::vector<uint8_t> data) {
  // hiveCreateKey guarantees the key exists, so the following lookup cannot return null.
  hiveCreateKey(hive, key);
  RegKey* k = findKey(hive, key);
  for (RegValue& v : k->values) {
    if (!sjis::equalsNoCase(v.name, name)) continue;
    // Writing back the same type and bytes leaves the hive clean, so repeated saves of unchanged
    // settings cause no file write.
    if (v.type == type && v.data == data) return;
    v.type = type;
    v.data = std::move(data);
    hive.dirty = true;
    return;
  }
  k->values.push_back(RegValue{std::string(name), type, std::move(data)});
  hive.dirty = true;
}

void hiveRemoveValue(Hive& hive, std::string_view key, std::string_view name) {
  RegKey* k = findKey(hive, key);
  if (!k) return;
  const auto gone =
      std::erase_if(k->values, [&](const RegValue& v) { return sjis::equalsNoCase(v.name, name); });
  if (gone) hive.dirty = true;
}

void hiveRemoveKey(Hive& hive, std::string_view key) {
  const auto gone =
      std::erase_if(hive.keys, [&](const RegKey& k) { return isWithin(k.path, key); });
  if (gone) hive.dirty = true;
}

bool hiveReadDword(const Hive& hive, std::string_view key, std::string_view name, uint32_t& out) {
  const RegValue* v = hiveFind(hive, key, name);
  // A value with 3 or 5 bytes fails even when typed as a dword.
  if (!v || v->type != kRegDword || v->data.size() != 4) return false;
  out = loadLe32(v->data.data());
  return true;
}

bool hiveReadString(const Hive& hive, std::string_view key, std::string_view name,
                    size_t bufferSize, std::string& out) {
  const RegValue* v = hiveFind(hive, key, name);
  if (!v || v->type != kRegSz || v->data.empty() || bufferSize == 0 ||
      v->data.size() > bufferSize) {
    return false;
  }
  // With bufferSize 32 and data "1.00\0" (5 bytes) usable is 5 and strnlen stops at 4, giving
  // "1.00"; 33 bytes of data already failed above.
  const size_t usable = std::min(v->data.size(), bufferSize - 1);
  const auto* bytes = reinterpret_cast<const char*>(v->data.data());
  // strnlen stops at the first zero, so text after an embedded zero byte is not returned.
  out.assign(bytes, strnlen(bytes, usable));
  return true;
}

void hiveWriteDword(Hive& hive, std::string_view key, std::string_view name, uint32_t value) {
  std::vector<uint8_t> data(4);
  storeLe32(data.data(), value);
  hiveSet(hive, key, name, kRegDword, std::move(data));
}

void hiveWriteString(Hive& hive, std::string_view key, std::string_view name,
                     std::string_view text) {
  std::vector<uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  hiveSet(hive, key, name, kRegSz, std::move(data));
}

}  // namespace pendrelo
