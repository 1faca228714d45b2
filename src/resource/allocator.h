// The engine's allocator. Memory lives in std::vector so it is always owned; what this adds is
// the engine's rule that a failed allocation is fatal error 1 quoting the size ("%d Byte").
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/byte_block.h"

namespace pendrelo {

struct Engine;

// block := `size` zeroed bytes. False after fatal error 1 when the memory cannot be had.
bool allocate(Engine& e, std::vector<uint8_t>& block, size_t size);
// Makes `buffer` hold at least `size` bytes. Buffers only grow; content is not kept when they
// do, so callers fill them afterwards. False after fatal error 1.
bool growBuffer(Engine& e, std::vector<uint8_t>& buffer, size_t size);
// The same for a work block that is not zero-filled.
bool growBuffer(Engine& e, ByteBlock& buffer, size_t size);

}  // namespace pendrelo
