// Writing a presented picture as a PNG file (screenshots of both hosts, golden pictures).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pendrelo::host {

// pixels: width * height B,G,R bytes, top row first. Written atomically; false on failure.
bool writePngBgr(const std::string& path, const std::vector<uint8_t>& pixels, int width,
                 int height);

}  // namespace pendrelo::host
