// The engine's state as JSON, for tests and bug reports (--dump and the script's dump event).
#pragma once
#include <string>

namespace pendrelo {

struct Engine;

std::string dumpJson(Engine& e);
// Writes the dump to path (atomically); false with a message on stderr when it cannot.
bool writeDump(Engine& e, const std::string& path);

}  // namespace pendrelo
