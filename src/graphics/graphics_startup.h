// Start-up and shutdown of the graphics subsystem, called by the game loop.
#pragma once

namespace pendrelo {

struct Engine;

// Creates the named buffers in their fixed order (mainbuf, backbuf, virtualbuf, anmbuf, cgbuf,
// cgbuf3, svlistbuf, svbuf), then the picture decoder's row table for 600 rows. A buffer that
// cannot be made is fatal error 0 naming it; a row table that cannot be made fails silently.
bool createNamedBuffers(Engine& e);
// Shutdown, after the other subsystems released their pool surfaces: the cache is cleared, the
// pool freed and every slot destroyed.
void releaseGraphics(Engine& e);

}  // namespace pendrelo
