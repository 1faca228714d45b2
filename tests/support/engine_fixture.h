// A fresh engine over a headless host, wired as start-up wires it, for unit tests of engine
// procedures. A test that observes a hook replaces it after construction.
#pragma once
#include <memory>
#include <string>

#include "core/engine.h"
#include "host/headless/headless_host.h"

namespace pendrelo::testing {

struct TestEngine {
  explicit TestEngine(const std::string& script = "", RunOptions options = {});
  host::HeadlessHost host;
  std::unique_ptr<Engine> engine;
  Engine& e() { return *engine; }
};

// Parses a script for a test; fails the test on a bad line.
host::InputScript scriptFrom(const std::string& text);

}  // namespace pendrelo::testing
