// export ARCHIVE OUTDIR: every entry of an archive in its natural form, with manifest.json
// recording what `pack OUT OUTDIR` needs to give the archive back byte for byte. The file names
// are the tool's own (entry numbers), so nothing in the archive can place a file outside OUTDIR.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "archive_reader.h"
#include "archive_roles.h"
#include "commands.h"
#include "export_manifest.h"
#include "natural_form.h"
#include "platform/atomic_file.h"
#include "progress.h"

namespace pendrelo::tool {

namespace {

// Names are zero-padded to at least 4 digits, or to the width of the last index. With 20000
// entries the width is 5 and entry 7 becomes "00007" plus the extension, and a count of 0 is
// treated as a last index of 0.
std::string entryName(uint32_t index, uint32_t count, const char* extension) {
  std::string digits = std::to_string(index);
  size_t width = std::max<size_t>(4, std::to_string(count > 0 ? count - 1 : 0).size());
  return std::string(width - std::min(width, digits.size()), '0') + digits + extension;
}

bool writeInto(const std::string& folder, const std::string& name, std::span<const uint8_t> bytes) {
  // A name that fails isPlainFileName is refused without printing a message.
  if (!isPlainFileName(name)) return false;
  if (writeFileAtomically(folder + "/" + name, bytes) == WriteResult::Ok) return true;
  std::fprintf(stderr, "export: cannot write %s/%s\n", folder.c_str(), name.c_str());
  return false;
}

// Writes one entry's files and fills its record; false when a file cannot be written.
bool exportEntry(ArchiveReader& archive, ArchiveRole role, uint32_t i, const std::string& dir,
                 ExportedEntry& meta) {
  std::vector<uint8_t> entry, natural, rebuilt;
  if (!archive.read(i, entry)) {
    std::fprintf(stderr, "export: entry %u cannot be read\n", i);
    return false;
  }
  // naturalForm fills the record's kind and the natural bytes; an Empty entry writes no file and
  // counts as success.
  naturalForm(role, i, entry, meta, natural);
  if (meta.kind == NaturalKind::Empty) return true;
  meta.file = entryName(i, archive.count(), kindExtension(meta.kind));
  std::string why;
  // When the natural form cannot be rebuilt into exactly the stored bytes, those bytes are also
  // written as ".orig". The natural file's CRC is then recorded, so the manifest still holds what
  // gives the entry back byte for byte.
  if (!rebuildEntry(meta, natural, rebuilt, why) || rebuilt != entry) {
    meta.original = entryName(i, archive.count(), ".orig");
    meta.naturalCrc = crc32Of(natural);
    if (!writeInto(dir, meta.original, entry)) return false;
  }
  return writeInto(dir, meta.file, natural);
}

}  // namespace

int runExport(const Args& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: pendrelo-tool export ARCHIVE OUTDIR\n");
    return 2;
  }
  ArchiveReader archive;
  std::string why;
  if (!archive.open(args[0], why)) {
    std::fprintf(stderr, "export: %s: %s\n", args[0].c_str(), why.c_str());
    return 1;
  }
  const std::string& dir = args[1];
  std::error_code ec;
  // Errors from create_directories are ignored; only the is_directory check decides whether to go
  // on.
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    std::fprintf(stderr, "export: cannot make the folder %s\n", dir.c_str());
    return 1;
  }
  ExportManifest m;
  m.archive = std::filesystem::path(args[0]).filename().string();
  m.role = archiveRole(m.archive);
  // Every record gets its index, including empty entries and entries that failed.
  m.entries.resize(archive.count());
  Progress progress("export", m.archive, archive.fileSize(), archive.count());
  int failures = 0;
  for (uint32_t i = 0; i < archive.count(); ++i) {
    m.entries[i].index = i;
    // A failed entry is counted, and the export goes on with the rest; any failure makes the exit
    // code 1.
    if (!exportEntry(archive, m.role, i, dir, m.entries[i])) ++failures;
    progress.done(i + 1);
  }
  // When the entries run past the end of the file, only a message is printed, and no trailer is
  // written.
  if (archive.entriesEnd() > archive.fileSize()) {
    std::fprintf(stderr, "export: %s is cut: its entries need %llu bytes more than it holds\n",
                 args[0].c_str(),
                 static_cast<unsigned long long>(archive.entriesEnd() - archive.fileSize()));
  } else if (archive.trailingBytes() > 0) {
    // Bytes after the last entry are kept as trailer.bin and named in the manifest.
    std::vector<uint8_t> tail;
    m.trailer = "trailer.bin";
    if (!archive.readAt(archive.entriesEnd(), archive.trailingBytes(), tail) ||
        !writeInto(dir, m.trailer, tail))
      ++failures;
  }
  std::string text = manifestText(m);
  // The manifest is written last, after every entry and the trailer; if it cannot be written the
  // command exits with 1 at once.
  if (!writeInto(dir, kManifestName,
                 std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
    return 1;
  return failures == 0 ? 0 : 1;
}

}  // namespace pendrelo::tool
