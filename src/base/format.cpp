/*
 * Formats twice: vsnprintf on a copy of the arguments measures the full text, the second call
 * writes it, and only the finished text is cut.
 */
#include "base/format.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "base/sjis.h"

namespace pendrelo {

std::string formatCut(size_t bufferSize, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  // A zero or negative count gives an empty string.
  if (needed > 0) {
    std::vector<char> full(static_cast<size_t>(needed) + 1);
    std::vsnprintf(full.data(), full.size(), format, args);
    size_t limit = bufferSize > 0 ? bufferSize - 1 : 0;
    out = std::string(sjis::cut(std::string_view(full.data(), static_cast<size_t>(needed)), limit));
  }
  va_end(args);
  return out;
}

}  // namespace pendrelo
