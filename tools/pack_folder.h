// pack OUT FOLDER: an archive rebuilt from a folder written by `export`.
#pragma once
#include <string>

namespace pendrelo::tool {

// True when `path` is a folder holding an export manifest.
bool isExportFolder(const std::string& path);
// Builds the archive and writes it to `out`; returns the exit code (reasons on stderr).
int packExportFolder(const std::string& out, const std::string& folder);

}  // namespace pendrelo::tool
