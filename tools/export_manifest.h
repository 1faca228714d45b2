// The manifest of an exported archive (manifest.json in the export folder): the archive's name
// and role, one record per entry, and the bytes after the last entry if any. `pack` reads it
// back, and refuses any file name that is not a plain name inside the folder.
#pragma once
#include <string>
#include <vector>

#include "archive_roles.h"
#include "natural_form.h"

namespace pendrelo::tool {

constexpr const char* kManifestName = "manifest.json";

struct ExportManifest {
  std::string archive;  // the archive's file name
  ArchiveRole role = ArchiveRole::Unknown;
  std::vector<ExportedEntry> entries;
  std::string trailer;  // a file holding the bytes after the last entry, or empty
};

std::string manifestText(const ExportManifest& m);
// False with a reason for anything malformed (entries out of order, unsafe names, bad fields).
bool parseManifest(const std::string& text, ExportManifest& m, std::string& why);
// A plain file name: not empty, no '/', no NUL, not "." or "..".
bool isPlainFileName(const std::string& name);

}  // namespace pendrelo::tool
