// What a support request needs to know: the system's description, sizes in the box's units,
// and the information box of the help menu.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pendrelo {

struct Engine;

constexpr size_t kOsDescriptionMax = 254;
constexpr size_t kInformationTextMax = 2047;

// "NAME KERNEL RELEASE MACHINE" from /etc/os-release's PRETTY_NAME (the system's name when the
// file says nothing) and uname; empty when uname fails.
std::string osDescription();
// The same from given parts, for tests: osRelease is the text of an os-release file.
std::string osDescriptionFrom(std::string_view osRelease, std::string_view sysname,
                              std::string_view release, std::string_view machine);
// Decimal thresholds with binary units: 999 -> "999B", 1000 -> "0.97KB", 150e9 -> "139GB".
std::string formatSize(uint64_t bytes);
// The information box (a system box, OK). Its text (UTF-8) is returned for tests.
std::string showInformation(Engine& e);

}  // namespace pendrelo
