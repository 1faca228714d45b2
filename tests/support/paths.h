// Where the built programs and the sources are, for tests that run them.
#pragma once
#include <string>

namespace pendrelo::testing {

std::string engineBinary();
std::string toolBinary();
std::string sourceDir();
// The demo game folder the build makes.
std::string demoGameDir();

}  // namespace pendrelo::testing
