/*
 * Reads single archive entries into the engine's shared read buffer. readRawEntry opens the
 * archive, locates the entry and reads it whole; the file closes on return. loadDataEntryStatus
 * then checks the packed header and decodes into the caller's vector. loadPictureEntry checks a
 * picture entry and passes the bytes after its header to the decoder. Each load overwrites the
 * read buffer, so a payload is good only during that call.
 */
#include "resource/loaders.h"

#include <algorithm>

#include "core/engine.h"
#include "core/reporters.h"
#include "resource/allocator.h"
#include "resource/file_layer.h"
#include "resource/packed_entry.h"

namespace pendrelo {

bool prepareSharedBuffers(Engine& e) {
  return growBuffer(e, e.st.resource.readBuffer, kReadBufferInitialSize) &&
         growBuffer(e, e.st.vm.blockBuffer, kBlockBufferInitialSize);
}

namespace {

// Reads entry `index` whole into the read buffer; the file is closed on return.
LoadStatus readRawEntry(Engine& e, const std::string& path, int index, uint32_t& size) {
  File f = openArchive(e, path, false);
  if (!f.valid()) return LoadStatus::OpenFailed;
  switch (locateEntryLookup(e, f, index, size)) {
    case EntryLookup::Found:
      break;
    case EntryLookup::Missing:
      return LoadStatus::Missing;
    case EntryLookup::TableUnreadable:
      return LoadStatus::Failed;
  }
  ByteBlock& buffer = e.st.resource.readBuffer;
  // Growing to at least the initial size means a small first entry does not leave the buffer
  // small.
  if (!growBuffer(e, buffer, std::max<size_t>(size, kReadBufferInitialSize))) {
    return LoadStatus::Failed;
  }
  size_t got = 0;
  bool ok = readBytes(e, f, buffer.data(), size, false, &got);
  // readBytes has already reported a failure after some bytes. A read of nothing, or a short read,
  // is reported just below.
  if (!ok && got > 0) return LoadStatus::Failed;  // already reported
  if (got < size) {
    fatalError(e, FatalCode::FileRead);
    return LoadStatus::Failed;
  }
  return LoadStatus::Ok;
}

}  // namespace

LoadStatus loadDataEntryStatus(Engine& e, const std::string& path, int index,
                               std::vector<uint8_t>& out, uint32_t& length) {
  uint32_t size = 0;
  LoadStatus status = readRawEntry(e, path, index, size);
  if (status != LoadStatus::Ok) return status;
  const uint8_t* entry = e.st.resource.readBuffer.data();
  PackedHeader header;
  EntryFault fault = checkDataEntry(entry, size, header);
  if (fault == EntryFault::None) {
    // The header has passed checkDataEntry before `out` is grown to its decoded length.
    if (!growBuffer(e, out, header.dataLength)) return LoadStatus::Failed;
    fault = decodeDataEntry(entry, size, header, out.data());
  }
  if (fault != EntryFault::None) {
    fatalError(e, FatalCode::FileRead);
    return LoadStatus::Failed;
  }
  length = header.dataLength;
  return LoadStatus::Ok;
}

bool loadPictureEntry(Engine& e, const std::string& path, int index, const PictureDecoder& decode) {
  uint32_t size = 0;
  if (readRawEntry(e, path, index, size) != LoadStatus::Ok) return false;
  const uint8_t* entry = e.st.resource.readBuffer.data();
  if (checkPictureEntry(entry, size) != EntryFault::None) {
    fatalError(e, FatalCode::FileRead);
    return false;
  }
  // The decoder sees only the bytes after the packed header.
  return decode(e, entry + kPackedHeaderSize, size - kPackedHeaderSize);
}

}  // namespace pendrelo
