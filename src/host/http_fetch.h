// The one HTTP client of the engine, shared by both hosts: a single time- and size-limited GET
// of a small file. The client itself (libcurl) lives in a module loaded by the first fetch;
// without it every fetch finds no connection, after one line on stderr.
#pragma once
#include <string>

#include "host/host.h"

namespace pendrelo::host {

// Fetches request.url; keeps at most request.maxBytes of the body (a longer answer is cut there,
// which is not a failure). Only http and https are used, also for redirects.
HttpResult fetchSmallFile(const HttpRequest& request, std::string& body);

}  // namespace pendrelo::host
