// The engine's file layer: the plain file operations with the engine's reporting rules, and
// the entry lookup that every archive reader (loaders, sound and movie streams) goes through.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "resource/archive.h"
#include "resource/file.h"

namespace pendrelo {

struct Engine;

// The 260-byte current-file-name buffer: the loaders' reports quote it, so callers set it to
// the archive's path before loading.
void setCurrentFileName(Engine& e, std::string_view path);
// Reading: existing files only. Writing: created when missing, never truncated. Check valid().
File openArchive(Engine& e, const std::string& path, bool forWriting);
// Not quiet: nothing read is a silent failure; a failure after some bytes is fatal error 13.
// A short read at the end of the file succeeds; `got` tells how much came.
bool readBytes(Engine& e, File& f, void* buffer, size_t length, bool quiet, size_t* got = nullptr);
int64_t fileSize(File& f);
int64_t seek(File& f, int64_t offset, int origin);
// The size of entry `index` with `f` at its first byte; 0 when missing. A size table that
// cannot be read is fatal error 13 quoting the current file name.
uint32_t locateEntry(Engine& e, File& f, int index);
// The same, telling a missing entry (nothing reported) from an unreadable table (reported).
EntryLookup locateEntryLookup(Engine& e, File& f, int index, uint32_t& size);

}  // namespace pendrelo
