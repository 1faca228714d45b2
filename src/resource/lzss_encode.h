// The LZSS encoder that `pendrelo-tool pack` uses: hash chains over the last 4096 bytes find
// the longest earlier match; with lazy matching a match is put off by one byte when the next
// position starts a longer one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pendrelo {

struct LzssEncodeOptions {
  bool lazy = true;
  int maxChain = 256;  // candidates tried per position: the speed/ratio trade
};

std::vector<uint8_t> lzssEncode(const uint8_t* data, size_t size, LzssEncodeOptions options = {});

}  // namespace pendrelo
