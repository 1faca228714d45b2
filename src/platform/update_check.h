// The online update check of the help menu. The installed version is the machine setting "ver";
// the published one is the version file "pendrelover.txt" in the download folder that the
// machine setting "updateurl" names (http or https). The updater of the original platform
// cannot run here: when an update exists, the page that "updatepage" names is opened instead
// and the game goes on.
#pragma once

namespace pendrelo {

struct Engine;

constexpr const char* kVersionFileName = "pendrelover.txt";
constexpr const char* kUpdateUserAgent = "VER TEXT";
constexpr unsigned kUpdateConnectLimitMs = 3000;
constexpr unsigned kUpdateTotalLimitMs = 5000;

// True when the version file announces a newer version; otherwise false after the notice that
// says why not.
bool checkForUpdate(Engine& e);
// The installed "ver" ("1.00" when missing) is not above 1.0: the texts that speak of the
// update then go without "新しいバージョンの".
bool installedNotNewer(Engine& e);
// The menu command: notice 1 without an update address, else confirmation 8, the check, and on
// a found update confirmation 6 and the download page.
void updateCommand(Engine& e);

}  // namespace pendrelo
