/*
 * Wraps buffer allocation so that a request above the engine's allocation limit, or one the system
 * refuses, ends in fatal error OutOfMemory quoting the size, and the caller gets false.
 */
#include "resource/allocator.h"

#include <new>
#include <stdexcept>

#include "base/format.h"
#include "core/engine.h"
#include "core/reporters.h"

namespace pendrelo {

namespace {

bool reportFailure(Engine& e, size_t size) {
  fatalError(e, FatalCode::OutOfMemory,
             formatCut(64, "%llu Byte", static_cast<unsigned long long>(size)));
  return false;
}

}  // namespace

bool allocate(Engine& e, std::vector<uint8_t>& block, size_t size) {
  // The limit is tested first, so an oversized request is refused before std::vector tries it.
  if (size > e.st.resource.faults.allocationLimit) return reportFailure(e, size);
  try {
    std::vector<uint8_t> fresh(size);
    // Building into a temporary and swapping leaves `block` unchanged when allocation throws.
    block.swap(fresh);
  } catch (const std::bad_alloc&) {
    return reportFailure(e, size);
  } catch (const std::length_error&) {
    return reportFailure(e, size);
  }
  return true;
}

bool growBuffer(Engine& e, std::vector<uint8_t>& buffer, size_t size) {
  if (buffer.size() >= size) return true;
  return allocate(e, buffer, size);
}

bool growBuffer(Engine& e, ByteBlock& buffer, size_t size) {
  if (buffer.capacity >= size) return true;
  if (size > e.st.resource.faults.allocationLimit || !buffer.reserve(size))
    return reportFailure(e, size);
  return true;
}

}  // namespace pendrelo
