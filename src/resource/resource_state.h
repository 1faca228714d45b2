// State owned by the resource subsystem: the archive being read and the shared read buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "base/byte_block.h"
#include "resource/file.h"

namespace pendrelo {

// Failures a test can provoke without a broken disk or a full memory.
struct ResourceFaults {
  FileFaultHook file;                 // fails chosen opens and reads
  size_t allocationLimit = SIZE_MAX;  // larger allocations fail as if memory ran out
};

struct ResourceState {
  // The archive the loaders are reading (260 bytes on the original); their reports quote it.
  std::string currentFileName;
  // One raw entry as read from its archive; grows to the largest entry and never shrinks. It is
  // not zero-filled, so only the pages the entries have reached cost memory.
  ByteBlock readBuffer;
  ResourceFaults faults;
};

}  // namespace pendrelo
