/*
 * Builds the texts of the information box: an OS description from os-release and uname, a
 * free-space size with decimal thresholds and binary units, the install type and the folders.
 * showInformation gathers them from PlatformState, cuts the text to the box's limit, shows it in
 * an OK box and returns it.
 */
#include "platform/system_info.h"

#include <sys/utsname.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/format.h"
#include "base/sjis.h"
#include "core/engine.h"

namespace pendrelo {
namespace {

// PRETTY_NAME="..." of an os-release file, quotes removed; empty when absent.
std::string prettyName(std::string_view osRelease) {
  std::istringstream lines{std::string(osRelease)};
  for (std::string line; std::getline(lines, line);) {
    // rfind at position 0 is a prefix test; 12 is the length of "PRETTY_NAME=".
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string value = line.substr(12);
    // Quotes are removed only when the first and last characters are the same quote and at least
    // two characters remain.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

std::string readOsRelease() {
  // The first file that opens is used whole; the second path is read only when the first is
  // missing.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  return {};
}

const char* installTypeName(int type) {
  switch (type) {
    case 0:
      return "最小";
    case 1:
      return "標準";
    default:
      // Types 0 and 1 have their own names; every other number shows the third one.
      return "最大";
  }
}

}  // namespace

std::string osDescriptionFrom(std::string_view osRelease, std::string_view sysname,
                              std::string_view release, std::string_view machine) {
  std::string name = prettyName(osRelease);
  if (name.empty()) name = std::string(sysname);
  // The system name repeats when os-release has no name: with sysname "Linux", release "6.1.0" and
  // machine "x86_64" the result is "Linux Linux 6.1.0 x86_64".
  std::string text = name + " " + std::string(sysname) + " " + std::string(release);
  if (!machine.empty()) text += " " + std::string(machine);
  return text.substr(0, kOsDescriptionMax);
}

std::string osDescription() {
  utsname u{};
  if (uname(&u) != 0) return {};
  return osDescriptionFrom(readOsRelease(), u.sysname, u.release, u.machine);
}

std::string formatSize(uint64_t s) {
  struct Unit {
    uint64_t threshold;
    int shift;
    const char* name;
  };
  static constexpr Unit kUnits[] = {{1000000000000ULL, 40, "TB"},
                                    {1000000000ULL, 30, "GB"},
                                    {1000000ULL, 20, "MB"},
                                    {1000ULL, 10, "KB"}};
  for (const Unit& u : kUnits) {
    if (s < u.threshold) continue;
    const auto whole = static_cast<int>(s >> u.shift);
    // Two decimal places from the 10 bits below the unit: 1500000 bytes gives whole 1 and ((1464 &
    // 1023) * 100) >> 10 = 42, so "1.42MB".
    const auto fraction = static_cast<unsigned>((((s >> (u.shift - 10)) & 1023) * 100) >> 10);
    if (whole < 10) return formatCut(16, "%d.%02u%s", whole, fraction, u.name);
    // Two-digit values keep one decimal, three or more none, so the text stays short.
    if (whole < 100) return formatCut(16, "%d.%01u%s", whole, fraction / 10, u.name);
    return formatCut(16, "%d%s", whole, u.name);
  }
  return formatCut(16, "%dB", static_cast<int>(s));
}

std::string showInformation(Engine& e) {
  const PlatformState& p = e.st.platform;
  std::string os = osDescription();
  if (os.empty()) os = "OSチェック不能";
  std::error_code ec;
  const std::filesystem::space_info space = std::filesystem::space(p.saveFolder, ec);
  // Without an answer from the file system the box says so instead of a size.
  const std::string free = ec ? std::string("不明") : formatSize(space.available);
  // Install type 0 keeps its data in the secondary folder; other types in the installation folder.
  const std::string& data = p.installType == 0 ? p.secondaryFolder : p.installFolder;
  // The cut is at kInformationTextMax + 1 so the text holds at most kInformationTextMax bytes.
  std::string text = formatCut(
      kInformationTextMax + 1,
      "使用OS\t\t%s\n\nインストール方式\t%s\n起動フォルダ\t%s\nセーブフォルダ\t%s（空き容量%s）\n"
      "データフォルダ\t%s\n\n実行ファイル\t%s\n\n%s",
      os.c_str(), installTypeName(p.installType), p.installFolder.c_str(), p.saveFolder.c_str(),
      free.c_str(), data.c_str(), sjis::toUtf8(e.st.shell.engineVersion).c_str(), "");
  e.host.messageBox("情報", text, host::Buttons::Ok);
  return text;
}

}  // namespace pendrelo
