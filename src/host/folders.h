// Per-user folders of a run: everything lives under --home when it is given, else in the XDG
// places. The engine's temporary folder is its own (mode 0700), never a folder shared with
// other programs, so cleaning it can never touch another program's files.
#pragma once
#include <string>

namespace pendrelo::host {

// Creates dir and its parents; true when it exists afterwards.
bool makeFolders(const std::string& dir, unsigned mode = 0755);
// The engine's temporary folder, created if missing, ending in '/'.
std::string engineTempFolder(const std::string& home);
// Where the single-instance lock file lies.
std::string instanceLockPath(const std::string& home);

}  // namespace pendrelo::host
