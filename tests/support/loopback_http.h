// A small HTTP server on 127.0.0.1 for the update check's tests: one thread that answers every
// connection the same way (a fixed answer, silence, or bytes without end), never a real site.
#pragma once
#include <atomic>
#include <string>
#include <thread>

namespace pendrelo::testing {

class LoopbackHttp {
 public:
  enum class Mode {
    Fixed,    // sends `answer` as it stands and closes
    Silent,   // accepts and never answers
    Endless,  // sends a header and then body bytes until the client goes away
  };
  LoopbackHttp(Mode mode, std::string answer = {});
  ~LoopbackHttp();
  LoopbackHttp(const LoopbackHttp&) = delete;
  LoopbackHttp& operator=(const LoopbackHttp&) = delete;

  // "http://127.0.0.1:PORT/download/"
  std::string folderUrl() const;
  // The request line and headers of the last request received.
  std::string lastRequest() const;
  // A 200 answer with the given body.
  static std::string ok(const std::string& body);

 private:
  void serve();
  void answer(int client);

  Mode mode_;
  std::string answer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::atomic<bool> requestReady_{false};
  std::string request_;
  std::thread thread_;
};

}  // namespace pendrelo::testing
