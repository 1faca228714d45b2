// The published version file of the update check: three lines (a marker, the version, the
// update's size in bytes), read from at most the first kVersionFileMaxBytes of the answer.
#pragma once
#include <string>
#include <string_view>

namespace pendrelo {

constexpr size_t kVersionFileMaxBytes = 1000;
constexpr std::string_view kVersionMarker = "dtl";

struct VersionFile {
  std::string marker, version, size;
};

// The first three lines, each of which must end with a line break (CR, LF or both; empty
// lines are skipped). The text ends at the limit or at a NUL byte. False when a line is missing.
bool parseVersionFile(std::string_view text, VersionFile& out);
// A decimal number as the C library reads one: leading blanks skipped, the longest numeric
// prefix taken, 0 when there is none.
double leadingNumber(std::string_view text);
long long leadingInteger(std::string_view text);
// The marker holds "dtl", the size is above 0 and the published version is above the
// installed one.
bool updateAvailable(const VersionFile& file, std::string_view installedVersion);

}  // namespace pendrelo
