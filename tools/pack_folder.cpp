/*
 * Builds an archive from an export folder. It reads and validates the manifest, makes each entry's
 * bytes in manifest order, passes them to buildArchive, appends the trailer file's bytes, and
 * writes the result atomically. Any failure prints a reason to stderr and returns exit status 1
 * before anything is written.
 */
#include "pack_folder.h"

#include <cstdio>
#include <vector>

#include "asm_files.h"
#include "export_manifest.h"
#include "natural_form.h"
#include "platform/atomic_file.h"
#include "resource/archive_writer.h"

namespace pendrelo::tool {

namespace {

// It returns the exit status, so callers can write `return fail(...)`.
int fail(const std::string& why) {
  std::fprintf(stderr, "pack: %s\n", why.c_str());
  return 1;
}

// One entry from its natural file, or from the kept original while the natural file is as
// export wrote it.
bool packEntry(const std::string& folder, const ExportedEntry& e, std::vector<uint8_t>& entry,
               std::string& why) {
  if (e.kind == NaturalKind::Empty) return true;
  std::vector<uint8_t> natural;
  if (!readBinaryFile(folder + "/" + e.file, natural)) return why = "cannot read " + e.file, false;
  // The kept original is used only while the natural file's CRC-32 still equals the recorded one.
  // An edited file with a different CRC is rebuilt from its natural form instead.
  if (!e.original.empty() && crc32Of(natural) == e.naturalCrc) {
    if (readBinaryFile(folder + "/" + e.original, entry)) return true;
    return why = "cannot read " + e.original, false;
  }
  if (!rebuildEntry(e, natural, entry, why)) return why = e.file + ": " + why, false;
  // An entry larger than UINT32_MAX bytes is refused.
  if (entry.size() > UINT32_MAX) return why = e.file + ": larger than 4 GiB", false;
  return true;
}

}  // namespace

bool isExportFolder(const std::string& path) {
  return folderExists(path) && fileExists(path + "/" + kManifestName);
}

int packExportFolder(const std::string& out, const std::string& folder) {
  std::string text, why;
  if (!readTextFile(folder + "/" + kManifestName, text)) return fail("cannot read the manifest");
  ExportManifest m;
  if (!parseManifest(text, m, why)) return fail(folder + "/" + kManifestName + ": " + why);
  // parseManifest has made each index equal its position, so slot i holds entry i.
  std::vector<std::vector<uint8_t>> entries(m.entries.size());
  for (size_t i = 0; i < m.entries.size(); ++i) {
    if (!packEntry(folder, m.entries[i], entries[i], why)) return fail(why);
  }
  std::vector<uint8_t> archive = buildArchive(entries), tail;
  if (!m.trailer.empty()) {
    if (!readBinaryFile(folder + "/" + m.trailer, tail)) return fail("cannot read " + m.trailer);
    archive.insert(archive.end(), tail.begin(), tail.end());
  }
  if (writeFileAtomically(out, archive) != WriteResult::Ok) return fail("cannot write " + out);
  return 0;
}

}  // namespace pendrelo::tool
