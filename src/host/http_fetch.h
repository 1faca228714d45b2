// The one HTTP client of the engine (libcurl), shared by both hosts: a single time- and
// size-limited GET of a small file.
#pragma once
#include <string>

#include "host/host.h"

namespace pendrelo::host {

// Fetches request.url; keeps at most request.maxBytes of the body (a longer answer is cut there,
// which is not a failure). Only http and https are used, also for redirects.
HttpResult fetchSmallFile(const HttpRequest& request, std::string& body);

}  // namespace pendrelo::host
