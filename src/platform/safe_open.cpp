/*
 * Gatekeeper between scenario or menu text and the host's opener. A target is first tested as an
 * http or https address with no spaces or control bytes; anything else must be a file path without
 * "..", which is resolved against the canonical installation folder and must land on an existing
 * regular file strictly below it. openChecked runs the check, hands the resolved text to the host,
 * records it in PlatformState::opened and shows a notice on any refusal or opener failure.
 */
#include "platform/safe_open.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "base/sjis.h"
#include "core/engine.h"
#include "core/reporters.h"

namespace pendrelo {
namespace {

namespace fs = std::filesystem;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(b)) == a;
  });
}

// An address is handed over only when it is plainly a web page: no spaces or control bytes
// that an opener might split or misread.
bool isWebAddress(std::string_view target) {
  std::string_view rest;
  if (startsWithNoCase(target, "https://"))
    rest = target.substr(8);
  else if (startsWithNoCase(target, "http://"))
    rest = target.substr(7);
  else
    return false;
  if (rest.empty()) return false;
  // The byte scan runs over the whole target: any byte at or below 0x20 (space included) or 0x7F
  // rejects it.
  return std::none_of(target.begin(), target.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

bool hasParentPart(const fs::path& path) {
  return std::any_of(path.begin(), path.end(), [](const fs::path& p) { return p == ".."; });
}

// Compares component by component, so "/game" contains "/game/a.txt" but not "/gamex/a.txt"; the
// folder itself does not count as inside.
bool inside(const fs::path& folder, const fs::path& file) {
  auto [f, _] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return f == folder.end() && file != folder;
}

}  // namespace

OpenCheck checkOpenTarget(std::string_view installFolder, std::string_view target,
                          std::string& resolved) {
  if (isWebAddress(target)) {
    resolved = std::string(target);
    return OpenCheck::Address;
  }
  if (target.empty() || installFolder.empty() || target.find('\0') != std::string_view::npos ||
      target.find("://") != std::string_view::npos)
    return OpenCheck::Refused;
  std::string text(target);
  // Backslashes become '/' first so that "..\x" is split into components and caught by the ".."
  // test.
  std::replace(text.begin(), text.end(), '\\', '/');
  fs::path asked(text);
  if (hasParentPart(asked)) return OpenCheck::Refused;
  std::error_code ec;
  // canonical needs the folder to exist and resolves its links, so the containment test compares
  // real locations.
  fs::path folder = fs::canonical(fs::path(std::string(installFolder)), ec);
  if (ec) return OpenCheck::Refused;
  // An absolute target is not joined to the folder, but it must still resolve to somewhere inside
  // it.
  fs::path file = fs::canonical(asked.is_absolute() ? asked : folder / asked, ec);
  if (ec || !fs::is_regular_file(file, ec) || !inside(folder, file)) return OpenCheck::Refused;
  resolved = file.string();
  return OpenCheck::File;
}

bool openChecked(Engine& e, std::string_view utf8Target, NoticeCode onFailure) {
  std::string resolved;
  // Short-circuit: a refused target never reaches the opener, and both failures lead to the same
  // notice.
  if (checkOpenTarget(e.st.platform.installFolder, utf8Target, resolved) == OpenCheck::Refused ||
      !e.host.openExternal(resolved)) {
    notice(e, onFailure);
    return false;
  }
  // Only targets the opener accepted are recorded.
  e.st.platform.opened.push_back(resolved);
  return true;
}

bool openForPlayer(Engine& e, std::string_view target) {
  return openChecked(e, sjis::toUtf8(target), NoticeCode::CannotOpenPage);
}

}  // namespace pendrelo
