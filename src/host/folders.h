// Where the engine keeps its own files on a POSIX system. Both hosts use these, so a run with
// --home and a headless test put their temporary files and their lock in the same places.
#pragma once
#include <string>
#include <string_view>

namespace pendrelo::host {

// The engine's own temporary folder, ending in '/', created when missing:
// <home>/tmp/ when homeFolder is given (--home), else $XDG_RUNTIME_DIR/pendrelo/, else
// /tmp/pendrelo-<uid>/. A folder without --home must be a real folder (no link) owned by this
// user with no access for anyone else; when it is not, a fresh private folder
// /tmp/pendrelo-<uid>-XXXXXX/ is made instead, so the engine never deletes or writes files in a
// folder another user controls. Empty when no folder could be made.
std::string engineTempFolder(const std::string& homeFolder);

// The lock file of the single-instance guard: <home>/tmp/pendrelo.lock with --home (the
// folder is created), else $XDG_RUNTIME_DIR/pendrelo.lock, else /tmp/pendrelo-<uid>.lock.
std::string instanceLockPath(const std::string& homeFolder);

// The path of `name` in `folder`, or, when that is absent, of the entry whose name differs
// only in the case of ASCII letters (game folders copied from a Windows disc are often
// upper-case); empty when neither exists.
std::string findFileNoCase(const std::string& folder, std::string_view name);

// Removes a file; false when it could not be removed (or was not there).
bool removeFile(const std::string& path);
// Renames a file, replacing `to`; false when it could not be renamed.
bool renameFile(const std::string& from, const std::string& to);

// The player's settings folder: $XDG_CONFIG_HOME, else $HOME/.config (only absolute values
// count); empty when neither is known.
std::string userConfigFolder();
// The player's documents folder: XDG_DOCUMENTS_DIR of user-dirs.dirs in the settings folder
// ("$HOME/..." or absolute), else $HOME/Documents; empty without an absolute $HOME.
std::string userDocumentsFolder();

// The process's current folder without a trailing '/' ("/" stays "/"); empty when unreadable.
std::string processCurrentFolder();

// Creates path and every missing parent (mode applies to the folders made here). False with
// errno set when a component cannot be made or is not a folder.
bool makeFolders(const std::string& path, unsigned mode);

}  // namespace pendrelo::host
