// Hands the heap's free pages back to the system. The C library keeps a freed block's pages
// when the block lies below others still in use, so a picture's worth of scratch freed in the
// middle of the heap would stay resident for as long as the engine runs.
#pragma once
#include <cstddef>

namespace pendrelo {

// Cheap enough for the start of a wait on the player; a no-op where the allocator has no such
// call.
void returnFreeHeapPages();

// Hands back the whole pages inside a block whose contents are no longer needed; the block
// stays allocated, and a page touched again comes back filled with zeros.
void returnBlockPages(void* block, size_t bytes);

}  // namespace pendrelo
