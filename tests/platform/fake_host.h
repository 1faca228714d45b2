// A host that does nothing but answer: enough for tests of code that needs an Engine.
#pragma once
#include <string>
#include <vector>

#include "engine.h"
#include "host/host.h"

namespace pendrelo::testing {

class QuietHost : public host::Host {
 public:
  std::string current;             // what currentFolder() answers
  std::vector<std::string> boxes;  // texts of the message boxes shown

  uint32_t nowMs() override { return 0; }
  void sleepMs(uint32_t) override {}
  int64_t wallSeconds() override { return 0; }
  bool createWindow(const host::WindowSpec&) override { return true; }
  void destroyWindow() override {}
  void showWindow(bool) override {}
  void raiseWindow() override {}
  void minimiseWindow() override {}
  void restoreWindow() override {}
  host::WindowStatus windowStatus() override { return {}; }
  bool setTimer(int, uint32_t) override { return true; }
  void killTimer(int) override {}
  bool takeMessage(host::Message&, int32_t) override { return false; }
  void postMessage(const host::Message&) override {}
  void invalidate(host::Rect) override {}
  bool takeInvalidRect(host::Rect&) override { return false; }
  void present(const host::PictureView&, host::Rect) override {}
  host::Answer messageBox(std::string_view, std::string_view text, host::Buttons) override {
    boxes.emplace_back(text);
    return host::Answer::Ok;
  }
  bool acquireInstanceLock(uint32_t) override { return true; }
  std::string tempFolder() override { return "/tmp/"; }
  std::string currentFolder() override { return current; }
  uint32_t cpuFeatures() override { return 1; }
  long lastError() override { return 0; }
};

// An engine over a quiet host with its home in `home`.
struct TestEngine {
  explicit TestEngine(const std::string& home) : engine(host, optionsFor(home)) {}
  static RunOptions optionsFor(const std::string& home) {
    RunOptions o;
    o.homeFolder = home;
    return o;
  }
  QuietHost host;
  Engine engine;
};

}  // namespace pendrelo::testing
