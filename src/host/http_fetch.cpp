/*
 * Makes the engine's single HTTP GET. It turns away any address that is not http or https and
 * finds the client table once, either linked into the program or loaded from the module. It passes
 * the request as plain C fields and collects the body through a callback that appends to the
 * caller's string. Whatever the outcome, a result other than Ok leaves the body empty.
 */
#include "host/http_fetch.h"

#include <cstdio>

#include "host/engine_module.h"
#include "host/http_fetcher_abi.h"

// Defined when the client's code is linked into the program itself (the tests); the shipped
// engine leaves it out and loads the module on its first fetch.
extern "C" __attribute__((weak)) const PendreloHttpFetcher* pendrelo_http_fetcher(uint32_t abi);

namespace pendrelo::host {
namespace {

bool webScheme(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

const PendreloHttpFetcher* loadFetcher() {
  // The weak symbol is null unless the client's code is linked in, and only then is the module
  // file skipped.
  if (pendrelo_http_fetcher != nullptr) return pendrelo_http_fetcher(PENDRELO_HTTP_FETCHER_ABI);
  std::string why;
  const auto* fetcher = moduleTable<PendreloHttpFetcher>(
      PENDRELO_HTTP_FETCHER_FILE, PENDRELO_HTTP_FETCHER_ENTRY, PENDRELO_HTTP_FETCHER_ABI, why);
  if (fetcher == nullptr)
    std::fprintf(stderr, "pendrelo: nothing can be fetched: %s\n", why.c_str());
  return fetcher;
}

void append(void* body, const char* data, size_t count) {
  static_cast<std::string*>(body)->append(data, count);
}

}  // namespace

HttpResult fetchSmallFile(const HttpRequest& request, std::string& body) {
  body.clear();
  if (!webScheme(request.url)) return HttpResult::NoConnection;
  // The table is looked up on the first call that passes the scheme check. A failed lookup is kept
  // as null, so the stderr line appears once and later fetches fail at once.
  static const PendreloHttpFetcher* const fetcher = loadFetcher();
  if (fetcher == nullptr) return HttpResult::NoConnection;
  const PendreloHttpRequest plain{request.url.c_str(), request.userAgent.c_str(), request.maxBytes,
                                  request.connectTimeoutMs, request.totalTimeoutMs};
  // append gets &body as its context, so each piece the client delivers is added to the caller's
  // string in order.
  const int result = fetcher->fetch(&plain, &append, &body);
  if (result == PENDRELO_HTTP_OK) return HttpResult::Ok;
  // Pieces may already have arrived before the failure, so they are dropped here.
  body.clear();
  return result == PENDRELO_HTTP_READ_FAILED ? HttpResult::ReadFailed : HttpResult::NoConnection;
}

}  // namespace pendrelo::host
