// printf-style formatting into the engine's fixed text buffers: the result is cut to the
// buffer (one byte is kept for the terminator, as the original buffers do) without splitting a
// Shift-JIS character.
#pragma once
#include <cstddef>
#include <string>

namespace pendrelo {

std::string formatCut(size_t bufferSize, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace pendrelo
