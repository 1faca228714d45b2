/*
 * Binds File to the engine. Every archive opened here gets the engine's fault hook, reads follow
 * the engine's reporting rules, and entry lookups report an unreadable size table as fatal error
 * FileRead quoting the current file name.
 */
#include "resource/file_layer.h"

#include "base/format.h"
#include "core/engine.h"
#include "core/reporters.h"

namespace pendrelo {

constexpr size_t kFileNameBufferSize = 260;

void setCurrentFileName(Engine& e, std::string_view path) {
  e.st.resource.currentFileName =
      formatCut(kFileNameBufferSize, "%.*s", static_cast<int>(path.size()), path.data());
}

File openArchive(Engine& e, const std::string& path, bool forWriting) {
  return File::open(path, forWriting, &e.st.resource.faults.file);
}

bool readBytes(Engine& e, File& f, void* buffer, size_t length, bool quiet, size_t* got) {
  ReadResult r = f.read(buffer, length);
  if (got) *got = r.got;
  // A quiet read reports nothing and fails only on a system error, so reaching the end of the file
  // still succeeds.
  if (quiet) return !r.failed;
  // Nothing read is a silent false, tested before `failed`, so even a system error with no bytes
  // goes unreported.
  if (r.got == 0 && length > 0) return false;
  if (r.failed) {
    fatalError(e, FatalCode::FileRead);
    return false;
  }
  return true;
}

int64_t fileSize(File& f) {
  return f.size();
}

int64_t seek(File& f, int64_t offset, int origin) {
  return f.seek(offset, origin);
}

EntryLookup locateEntryLookup(Engine& e, File& f, int index, uint32_t& size) {
  size = 0;
  // A negative index names no entry, so it is missing without touching the file.
  if (index < 0) return EntryLookup::Missing;
  EntryLocation where = findEntry(f, static_cast<uint32_t>(index));
  if (where.lookup == EntryLookup::TableUnreadable) {
    fatalError(e, FatalCode::FileRead, e.st.resource.currentFileName);
  }
  if (where.lookup == EntryLookup::Found) size = where.size;
  return where.lookup;
}

uint32_t locateEntry(Engine& e, File& f, int index) {
  uint32_t size = 0;
  locateEntryLookup(e, f, index, size);
  return size;
}

}  // namespace pendrelo
