/*
 * Writes the export manifest as JSON and reads it back strictly. manifestText turns each
 * ExportedEntry into an object through entryJson, which keeps only the fields that entry's kind
 * uses. parseManifest checks the format tag and version first, then rebuilds the entries one at a
 * time through parseEntry. Every field must have the right JSON type and fit its C++ type, file
 * names must be plain names, and entries must carry the indices 0, 1, 2… in list order. A movie
 * prefix is stored as a lowercase hex string, written by hexOf and read by bytesOfHex.
 */
#include "export_manifest.h"

#include <nlohmann/json.hpp>

namespace pendrelo::tool {

namespace {

using nlohmann::json;

// Reading requires both values to match exactly, so a manifest with any other format or version is
// refused.
constexpr const char* kFormat = "pendrelo-export";
constexpr int kVersion = 1;

// Two lowercase digits per byte, high nibble first: {0x1A, 0xF0} gives "1af0", and no bytes give
// "".
std::string hexOf(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) s += {digits[b >> 4], digits[b & 15]};
  return s;
}

// Only lowercase digits are accepted, so "1AF0" fails, and an odd length fails before `out` is
// touched. An empty string succeeds with `out` empty, which is what parseEntry gets when "prefix"
// is absent.
bool bytesOfHex(const std::string& s, std::vector<uint8_t>& out) {
  auto nibble = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  if (s.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < s.size(); i += 2) {
    int hi = nibble(s[i]), lo = nibble(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return true;
}

// Empty entries carry only index and kind. "lzss" appears only when a parse was recorded, and
// "original" and "naturalCrc" only when a kept original exists.
json entryJson(const ExportedEntry& e) {
  json j = {{"index", e.index}, {"kind", kindName(e.kind)}};
  if (e.kind == NaturalKind::Empty) return j;
  j["file"] = e.file;
  switch (e.kind) {
    case NaturalKind::Picture:
    case NaturalKind::Block:
    case NaturalKind::Data:
      j["flags"] = e.flags;
      j["dataLength"] = e.dataLength;
      if (!e.lzss.empty()) j["lzss"] = e.lzss;
      break;
    case NaturalKind::Sound:
      j["loopStart"] = e.loopStart;
      j["loopComment"] = e.loopComment;
      break;
    case NaturalKind::Movie:
      j["prefix"] = hexOf(e.prefix);
      break;
    default:
      break;
  }
  if (!e.original.empty()) {
    j["original"] = e.original;
    j["naturalCrc"] = e.naturalCrc;
  }
  return j;
}

// A missing key passes unless required. The value must be a JSON unsigned integer no larger than
// T's maximum: -1, 2.5 or 70000 for a uint16_t field all fail.
template <typename T>
bool unsignedField(const json& j, const char* key, T& out, bool required) {
  if (!j.contains(key)) return !required;
  const json& v = j[key];
  if (!v.is_number_unsigned() || v.get<uint64_t>() > std::numeric_limits<T>::max()) return false;
  out = static_cast<T>(v.get<uint64_t>());
  return true;
}

bool stringField(const json& j, const char* key, std::string& out, bool required) {
  if (!j.contains(key)) return !required;
  if (!j[key].is_string()) return false;
  out = j[key].get<std::string>();
  return true;
}

bool parseEntry(const json& j, ExportedEntry& e, std::string& why) {
  std::string kind, prefix;
  // Each `return why = …, false` sets the reason and then returns false through the comma
  // operator.
  bool ok = j.is_object() && unsignedField(j, "index", e.index, true) &&
            stringField(j, "kind", kind, true) && kindFromName(kind, e.kind);
  if (!ok) return why = "an entry without a valid index and kind", false;
  if (e.kind == NaturalKind::Empty) return true;
  // Fields outside the entry's kind are still type-checked when present. "prefix" defaults to
  // empty, and bytesOfHex accepts an empty prefix.
  ok = stringField(j, "file", e.file, true) && unsignedField(j, "flags", e.flags, false) &&
       unsignedField(j, "dataLength", e.dataLength, false) &&
       stringField(j, "lzss", e.lzss, false) && unsignedField(j, "loopStart", e.loopStart, false) &&
       stringField(j, "prefix", prefix, false) && bytesOfHex(prefix, e.prefix) &&
       stringField(j, "original", e.original, false) &&
       unsignedField(j, "naturalCrc", e.naturalCrc, false);
  if (ok && j.contains("loopComment")) {
    ok = j["loopComment"].is_boolean();
    if (ok) e.loopComment = j["loopComment"].get<bool>();
  }
  if (!ok) return why = "entry " + std::to_string(e.index) + " has a malformed field", false;
  if (!isPlainFileName(e.file) || (!e.original.empty() && !isPlainFileName(e.original)))
    return why = "entry " + std::to_string(e.index) + " names a file outside the folder", false;
  // The movie rebuild puts these bytes in front of the stream, so they must be exactly the 6 bytes
  // it had.
  if (e.kind == NaturalKind::Movie && e.prefix.size() != 6)
    return why = "entry " + std::to_string(e.index) + " needs a 6-byte prefix", false;
  return true;
}

}  // namespace

// Rejects any name that, joined as folder + "/" + name, would point at the folder itself, its
// parent, or a path outside it.
bool isPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string manifestText(const ExportManifest& m) {
  json entries = json::array();
  for (const ExportedEntry& e : m.entries) entries.push_back(entryJson(e));
  json j = {{"format", kFormat},
            {"version", kVersion},
            {"archive", m.archive},
            {"role", roleName(m.role)},
            {"entries", entries}};
  if (!m.trailer.empty()) j["trailer"] = m.trailer;
  // dump(1) indents one space per nesting level, and the text ends with a newline.
  return j.dump(1) + "\n";
}

bool parseManifest(const std::string& text, ExportManifest& m, std::string& why) {
  // With exceptions turned off, invalid JSON yields a discarded value instead of throwing.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return why = "not a JSON object", false;
  if (!j.contains("format") || j["format"] != kFormat || !j.contains("version") ||
      j["version"] != kVersion)
    return why = "not a manifest written by pendrelo-tool export", false;
  if (!stringField(j, "archive", m.archive, true) || !stringField(j, "trailer", m.trailer, false))
    return why = "a malformed archive or trailer name", false;
  if (!m.trailer.empty() && !isPlainFileName(m.trailer))
    return why = "the trailer names a file outside the folder", false;
  if (!j.contains("entries") || !j["entries"].is_array()) return why = "no entry list", false;
  // On a later failure `m` keeps the entries parsed so far, so callers should use it only when
  // this returns true.
  m.entries.clear();
  for (const json& item : j["entries"]) {
    ExportedEntry e;
    if (!parseEntry(item, e, why)) return false;
    // The index must equal the entry's position, so gaps, duplicates and reordering are all
    // refused. Pack places each entry by its position.
    if (e.index != m.entries.size())
      return why = "entry " + std::to_string(e.index) + " is out of order", false;
    m.entries.push_back(std::move(e));
  }
  return true;
}

}  // namespace pendrelo::tool
