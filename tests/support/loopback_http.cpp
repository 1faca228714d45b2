/*
 * Serves one connection at a time on a background thread. The constructor binds a free loopback
 * port and starts serve(), which polls the listener in 50 ms steps so the destructor's stop flag
 * is noticed soon. answer() reads up to the end of the headers, records only the first request
 * ever received, then replies as the mode says. request_ is published through requestReady_, which
 * is set after request_ is written.
 */
#include "support/loopback_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace pendrelo::testing {
namespace {

// Waits up to timeoutMs for fd to become readable (or, with write, writable); false on stop.
bool waitFor(int fd, bool write, int timeoutMs) {
  // Any event poll reports counts, a hangup or error included, not only readiness.
  pollfd p{fd, static_cast<short>(write ? POLLOUT : POLLIN), 0};
  return poll(&p, 1, timeoutMs) > 0;
}

void sendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the test
    // program; the loop gives up on the first error.
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

LoopbackHttp::LoopbackHttp(Mode mode, std::string answer)
    : mode_(mode), answer_(std::move(answer)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname reads back below.
  address.sin_port = 0;
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 8);
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, so serve() sees listener_ and port_ already set.
  thread_ = std::thread([this] { serve(); });
}

LoopbackHttp::~LoopbackHttp() {
  // Every loop in serve() and answer() waits at most 50 ms before checking stop_, so the join
  // returns shortly after.
  stop_ = true;
  thread_.join();
  close(listener_);
}

std::string LoopbackHttp::folderUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/download/";
}

std::string LoopbackHttp::lastRequest() const {
  // Empty until a first request has been recorded; later requests never replace it.
  return requestReady_ ? request_ : std::string();
}

std::string LoopbackHttp::ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void LoopbackHttp::serve() {
  while (!stop_) {
    if (!waitFor(listener_, false, 50)) continue;
    int client = accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    answer(client);
    close(client);
  }
}

void LoopbackHttp::answer(int client) {
  std::string request;
  char chunk[1024];
  // Stops at the blank line ending the headers, when the peer closes, after 50 ms without data, or
  // on stop; any body is read only in part, if at all.
  while (!stop_ && request.find("\r\n\r\n") == std::string::npos && waitFor(client, false, 50)) {
    ssize_t n = recv(client, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    request.append(chunk, static_cast<size_t>(n));
  }
  if (!requestReady_) {
    request_ = request;
    requestReady_ = true;
  }
  switch (mode_) {
    case Mode::Fixed:
      sendAll(client, answer_);
      break;
    case Mode::Silent:
      // Waits until the client closes (readable and recv gives zero or an error) or stop; anything
      // the client sends meanwhile is read and dropped.
      while (!stop_ && !(waitFor(client, false, 50) && recv(client, chunk, sizeof chunk, 0) <= 0)) {
      }
      break;
    case Mode::Endless: {
      // No Content-Length, so the client is never told where the body ends.
      sendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n");
      const std::string filler(4096, 'x');
      while (!stop_) {
        if (!waitFor(client, true, 50)) continue;
        // A failed send, such as after the client has gone, ends the stream.
        if (send(client, filler.data(), filler.size(), MSG_NOSIGNAL) <= 0) break;
      }
      break;
    }
  }
}

}  // namespace pendrelo::testing
