/*
 * Update check behind the help menu. The installed version and the update address come from the
 * machine hive; the version file is fetched over HTTP under a wait cursor, parsed and compared.
 * Every failure ends with one notice and false. updateCommand adds the two confirmations and
 * finally opens the update page through the checked opener.
 */
#include "platform/update_check.h"

#include <string>

#include "base/sjis.h"
#include "core/engine.h"
#include "core/reporters.h"
#include "core/window_modes.h"
#include "platform/registry.h"
#include "platform/safe_open.h"
#include "platform/version_file.h"

namespace pendrelo {
namespace {

constexpr size_t kVersionBuffer = 32;
constexpr size_t kAddressBuffer = 260;

// An empty or missing "updateurl" means no update source; otherwise the address is made to end in
// '/' so the version file name can be appended.
bool updateAddress(Engine& e, std::string& folder) {
  if (!regReadMachineString(e, "updateurl", kAddressBuffer, folder) || folder.empty()) return false;
  if (folder.back() != '/') folder += '/';
  return true;
}

// The system's wait cursor while the window cannot answer; the cursor shown before comes back
// before any notice.
class WaitCursor {
 public:
  // The previous cursor is saved before setCursor changes it.
  explicit WaitCursor(Engine& e) : e_(e), before_(e.st.shell.cursor) { setCursor(e, kCursorWait); }
  ~WaitCursor() {
    e_.st.shell.cursor = before_;
    // Both the engine's record and the host cursor are set back so they agree.
    e_.host.setCursor(before_);
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  Engine& e_;
  host::CursorShape before_;
};

// One fetch of the version file; the notice for a failure is shown here.
bool fetchVersionFile(Engine& e, const std::string& folder, std::string& body) {
  host::HttpRequest request;
  request.url = sjis::toUtf8(folder) + kVersionFileName;
  request.userAgent = kUpdateUserAgent;
  request.maxBytes = kVersionFileMaxBytes;
  request.connectTimeoutMs = kUpdateConnectLimitMs;
  request.totalTimeoutMs = kUpdateTotalLimitMs;
  host::HttpResult fetched;
  {
    WaitCursor wait(e);
    fetched = e.host.httpGet(request, body);
  }
  switch (fetched) {
    case host::HttpResult::Ok:
      return true;
    case host::HttpResult::NoConnection:
      notice(e, NoticeCode::NoConnection);
      return false;
    case host::HttpResult::ReadFailed:
      // A read failure falls through to the same notice as any result not handled above.
      break;
  }
  notice(e, NoticeCode::DownloadFailed);
  return false;
}

}  // namespace

bool checkForUpdate(Engine& e) {
  std::string installed, folder, body;
  if (!regReadMachineString(e, "ver", kVersionBuffer, installed)) {
    notice(e, NoticeCode::VersionCheckFailed);
    return false;
  }
  if (!updateAddress(e, folder)) {
    notice(e, NoticeCode::NoConnection);
    return false;
  }
  if (!fetchVersionFile(e, folder, body)) return false;
  VersionFile file;
  // A version file that does not parse is reported as "no update", the same as an up-to-date
  // installation.
  if (!parseVersionFile(body, file) || !updateAvailable(file, installed)) {
    notice(e, NoticeCode::NoUpdate);
    return false;
  }
  return true;
}

bool installedNotNewer(Engine& e) {
  std::string installed;
  // A missing or unreadable "ver" is treated as "1.00".
  if (!regReadMachineString(e, "ver", kVersionBuffer, installed)) installed = "1.00";
  return !(leadingNumber(installed) > 1.0);
}

void updateCommand(Engine& e) {
  std::string folder, page;
  // Without an update address the command stops before asking the player anything.
  if (!updateAddress(e, folder)) {
    notice(e, NoticeCode::NoUpdater);
    return;
  }
  // Any answer other than 1 ends the command quietly; checkForUpdate shows its own notice when it
  // fails.
  if (confirm(e, ConfirmCode::UpdateCheck) != 1 || !checkForUpdate(e)) return;
  if (confirm(e, ConfirmCode::UpdateFound) != 1) return;
  if (!regReadMachineString(e, "updatepage", kAddressBuffer, page) || page.empty()) {
    notice(e, NoticeCode::CannotOpenPage);
    return;
  }
  // openForPlayer shows its own notice when the page is refused or cannot be opened.
  openForPlayer(e, page);
}

}  // namespace pendrelo
