// Where the built programs and the sources are, for tests that run them.
#pragma once
#include <string>

namespace pendrelo::testing {

std::string engineBinary();
std::string toolBinary();
std::string sourceDir();

}  // namespace pendrelo::testing
