#include "support/paths.h"

namespace pendrelo::testing {

std::string engineBinary() {
  return PENDRELO_BINARY;
}
std::string toolBinary() {
  return PENDRELO_TOOL;
}
std::string sourceDir() {
  return PENDRELO_SOURCE_DIR;
}

}  // namespace pendrelo::testing
