#include "host/http_fetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace pendrelo::host {
namespace {

struct Sink {
  std::string* body;
  size_t limit;
  bool full = false;
};

// Stops the transfer once the limit is reached: an endless answer ends here, not at the timeout.
size_t collect(char* data, size_t size, size_t count, void* user) {
  Sink& sink = *static_cast<Sink*>(user);
  const size_t bytes = size * count;
  const size_t room = sink.limit - sink.body->size();
  sink.body->append(data, bytes < room ? bytes : room);
  if (bytes < room) return bytes;
  sink.full = true;
  return bytes == room ? bytes : 0;
}

bool webScheme(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

HttpResult classify(CURLcode code) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return HttpResult::NoConnection;
    default:
      return HttpResult::ReadFailed;
  }
}

}  // namespace

HttpResult fetchSmallFile(const HttpRequest& request, std::string& body) {
  body.clear();
  if (!webScheme(request.url)) return HttpResult::NoConnection;
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return HttpResult::NoConnection;
  Sink sink{&body, request.maxBytes};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeoutMs));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(c);
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && sink.full)) return HttpResult::Ok;
  body.clear();
  return classify(code);
}

}  // namespace pendrelo::host
