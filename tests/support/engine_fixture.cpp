/*
 * Builds a test engine over a headless host fed by a parsed input script, then connects its
 * subsystems as start-up does.
 */
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include "shell/connect_subsystems.h"

namespace pendrelo::testing {

host::InputScript scriptFrom(const std::string& text) {
  host::InputScript script;
  std::string error;
  // A bad line fails the test but still returns whatever the parser filled in.
  EXPECT_TRUE(host::parseInputScript(text, script, error)) << error;
  return script;
}

// The host is declared before the engine in TestEngine, so it is fully built when the engine is
// made over it.
TestEngine::TestEngine(const std::string& script, RunOptions options)
    : host(scriptFrom(script), options.homeFolder),
      engine(std::make_unique<Engine>(host, std::move(options))) {
  connectSubsystems(*engine);
}

}  // namespace pendrelo::testing
