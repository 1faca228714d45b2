// The boundary to the HTTP client, a shared module of the engine's own opened on the first
// update check: libcurl and its TLS, HTTP/2, SSH and LDAP libraries are not loaded by a start
// that never fetches. Plain C types only, checked by version as the movie decoder's.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PENDRELO_HTTP_FETCHER_ABI 1u
#define PENDRELO_HTTP_FETCHER_FILE "pendrelo_http_curl.so"
#define PENDRELO_HTTP_FETCHER_ENTRY "pendrelo_http_fetcher"

enum { PENDRELO_HTTP_OK = 0, PENDRELO_HTTP_NO_CONNECTION = 1, PENDRELO_HTTP_READ_FAILED = 2 };

typedef struct PendreloHttpRequest {
  const char* url;  // http:// or https:// only, also for redirects
  const char* userAgent;
  size_t maxBytes;  // a longer body is cut there, which is no failure
  uint32_t connectTimeoutMs;
  uint32_t totalTimeoutMs;
} PendreloHttpRequest;

// Receives the body piece by piece, never more than maxBytes in all.
typedef void (*PendreloBodySink)(void* context, const char* data, size_t count);

typedef struct PendreloHttpFetcher {
  uint32_t abi;         // PENDRELO_HTTP_FETCHER_ABI
  uint32_t structSize;  // sizeof(PendreloHttpFetcher) of the module's build
  // One GET; a PENDRELO_HTTP_* result.
  int (*fetch)(const PendreloHttpRequest* request, PendreloBodySink sink, void* sinkContext);
} PendreloHttpFetcher;

typedef const PendreloHttpFetcher* (*PendreloHttpFetcherEntry)(uint32_t abi);

#ifdef __cplusplus
}
#endif
