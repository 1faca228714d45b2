// Where the engine finds its data and keeps the player's files.
#pragma once
#include <string>
#include <string_view>

namespace pendrelo {

struct Engine;
struct RunOptions;

// The player's documents folder: DIR/Documents with --home DIR, otherwise the XDG documents
// folder (XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents). Empty when none is known.
std::string documentsFolder(const RunOptions& options);

// Chooses the installation: --game DIR stands for an entry with "dir" and "cur" = DIR and
// "set" = 2; otherwise the machine hive's entry; otherwise the current folder when it holds the
// scenario archive. Sets installFolder, installType and secondaryFolder; false when there is
// no installation.
bool installationSetup(Engine& e);

}  // namespace pendrelo
