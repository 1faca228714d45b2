// Hives on disk: text files in the registry's export format, so settings carry over from an
// original installation and can be edited by hand. Both export flavours are read: "REGEDIT4"
// (Shift-JIS text) and "Windows Registry Editor Version 5.00" (UTF-16 LE with a byte-order
// mark). Written files are always REGEDIT4 in Shift-JIS with CRLF line ends, which keeps the
// engine's Shift-JIS texts byte for byte.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/settings_hive.h"

namespace pendrelo {

enum class HiveRoot { CurrentUser, LocalMachine };

struct RegParseResult {
  bool recognised = false;  // empty, or starts with one of the two export headers
  int brokenLines = 0;      // lines skipped because they could not be understood
};

// Merges the keys of `root` found in an export into the hive; sections under another root are
// skipped. For the local machine a "WOW6432Node" level right below "SOFTWARE" is dropped, so an
// export of a 32-bit installation on a 64-bit system lands on the plain path. A line that cannot
// be understood loses that value only. Deletions ("[-key]", "name"=-) are applied.
RegParseResult parseRegFile(std::span<const uint8_t> bytes, HiveRoot root, Hive& hive);

// The whole hive as a REGEDIT4 export under `root`.
std::vector<uint8_t> formatRegFile(const Hive& hive, HiveRoot root);

}  // namespace pendrelo
