// The HTTP client module: one time- and size-limited GET with libcurl, behind the C table the
// engine loads on its first fetch.
#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "host/http_fetcher_abi.h"

namespace {

// This state is shared with collect through CURLOPT_WRITEDATA. room starts at maxBytes, and full
// marks that the limit was reached.
struct Sink {
  PendreloBodySink deliver;
  void* context;
  size_t room;  // bytes the caller still takes
  bool full = false;
};

// Stops the transfer once the limit is reached: an endless answer ends here, not at the timeout.
size_t collect(char* data, size_t size, size_t count, void* user) {
  Sink& sink = *static_cast<Sink*>(user);
  const size_t bytes = size * count;
  const size_t taken = bytes < sink.room ? bytes : sink.room;
  if (taken > 0) sink.deliver(sink.context, data, taken);
  const size_t room = sink.room;
  sink.room -= taken;
  // Take room 6. A 4-byte piece is passed on whole and returns 4. A 6-byte piece fills the room,
  // sets full and returns 6, so the transfer goes on; each later piece then returns 0. An 8-byte
  // piece passes 6 bytes on and returns 0, which libcurl takes as a write error and so stops.
  if (bytes < room) return bytes;
  sink.full = true;
  return bytes == room ? bytes : 0;
}

// Only a malformed URL or a failure to resolve or connect counts as no connection. Everything
// else, timeouts included, counts as a failed read.
int classify(CURLcode code) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return PENDRELO_HTTP_NO_CONNECTION;
    default:
      return PENDRELO_HTTP_READ_FAILED;
  }
}

int fetch(const PendreloHttpRequest* request, PendreloBodySink deliver, void* context) {
  static std::once_flag initialised;
  // The global initialisation runs once per process, even when fetches start on several threads.
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return PENDRELO_HTTP_NO_CONNECTION;
  Sink sink{deliver, context, request->maxBytes};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request->url);
  curl_easy_setopt(c, CURLOPT_USERAGENT, request->userAgent);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // This keeps libcurl from using signals for its timeouts.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request->connectTimeoutMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request->totalTimeoutMs));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(c);
  // A write error with full set is the size limit cutting the body, which counts as success with
  // the body kept.
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && sink.full)) return PENDRELO_HTTP_OK;
  return classify(code);
}

constexpr PendreloHttpFetcher kFetcher{PENDRELO_HTTP_FETCHER_ABI, sizeof(PendreloHttpFetcher),
                                       fetch};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PendreloHttpFetcher* pendrelo_http_fetcher(
    uint32_t abi) {
  // Any other ABI number gets a null table, so a caller built for a different layout gets no
  // table.
  return abi == PENDRELO_HTTP_FETCHER_ABI ? &kFetcher : nullptr;
}
