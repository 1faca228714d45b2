// The interpreter loop over the current block's bytecode.
#pragma once
#include <cstdint>

namespace pendrelo {

struct Engine;

// Runs the current block until the game ends, the play-through ends or a command stops it.
// resume 0 starts at label 0. Always returns 0.
int runInterpreter(Engine& e, int resume);
// The same loop, returning after at most maxSteps control bytes (fuzzing and tests).
int runInterpreterSteps(Engine& e, int resume, uint64_t maxSteps);

}  // namespace pendrelo
