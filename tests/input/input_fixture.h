// An engine over a headless host with its window up, the frame timer running and the settings
// the waits read at their defaults; the current text lies in a block that keeps read marks.
#pragma once
#include <string>

#include "core/engine.h"
#include "support/engine_fixture.h"
#include "vm/words.h"

namespace pendrelo::testing {

struct InputEngine {
  explicit InputEngine(const std::string& script = "") : t(script) {
    t.host.createWindow({});
    t.host.setTimer(kFrameTimerId, kFrameTimerMs);
    Config& c = e().st.persist.config;
    c.mouse = 3;
    c.speed = 2;
    c.autolong = 4;
    c.m_skip = 1;
    c.wwait = 0;
    e().st.vm.currentScenario = 10;
    e().st.vm.currentLabel = 3;
    e().st.input.hooks.messageWindowVisible = [](Engine&) { return true; };
  }
  Engine& e() { return t.e(); }
  InputState& in() { return t.e().st.input; }
  uint32_t now() { return t.host.nowMs(); }
  void markRead() { markTextRead(e(), true); }

  TestEngine t;
};

}  // namespace pendrelo::testing
