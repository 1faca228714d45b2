/*
 * Reads the published version file and decides whether it announces an update. parseVersionFile
 * cuts the text at the size limit and at the first NUL, then takes three lines. leadingNumber and
 * leadingInteger turn the version and size fields into numbers, and updateAvailable combines them
 * with the marker test.
 */
#include "platform/version_file.h"

#include <charconv>
#include <limits>

namespace pendrelo {
namespace {

bool isBreak(char c) {
  return c == '\r' || c == '\n';
}

std::string_view skipBlanks(std::string_view text) {
  size_t at = text.find_first_not_of(" \t");
  return at == std::string_view::npos ? std::string_view{} : text.substr(at);
}

}  // namespace

bool parseVersionFile(std::string_view text, VersionFile& out) {
  text = text.substr(0, kVersionFileMaxBytes);
  text = text.substr(0, text.find('\0'));
  std::string* lines[] = {&out.marker, &out.version, &out.size};
  size_t at = 0;
  // Line breaks before a line are skipped, so "\r\n\n1.05\r\n" yields "1.05" as a field.
  for (std::string* line : lines) {
    while (at < text.size() && isBreak(text[at])) ++at;
    size_t end = at;
    while (end < text.size() && !isBreak(text[end])) ++end;
    if (end >= text.size()) return false;  // no line break after it
    line->assign(text.substr(at, end - at));
    at = end;
  }
  return true;
}

double leadingNumber(std::string_view text) {
  text = skipBlanks(text);
  // std::from_chars rejects a leading plus sign, so it is dropped here; a minus sign is left for
  // from_chars.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return ec == std::errc() ? value : 0.0;
}

long long leadingInteger(std::string_view text) {
  text = skipBlanks(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range)  // saturates like the C library
    return text[0] == '-' ? std::numeric_limits<long long>::min()
                          : std::numeric_limits<long long>::max();
  return ec == std::errc() ? value : 0;
}

// Example: marker "dtl", version "1.05", size "12345" against installed "1.00" gives true.
bool updateAvailable(const VersionFile& file, std::string_view installedVersion) {
  return leadingInteger(file.size) > 0 && file.marker.find(kVersionMarker) != std::string::npos &&
         leadingNumber(file.version) > leadingNumber(installedVersion);
}

}  // namespace pendrelo
