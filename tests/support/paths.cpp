/*
 * Returns paths fixed when the tests are compiled, from the PENDRELO_* macros.
 */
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
std::string demoGameDir() {
  return PENDRELO_DEMO_GAME;
}

}  // namespace pendrelo::testing
