// The LZSS encoder that `pendrelo-tool pack` uses. Hash chains over the last 4096 bytes find the
// longest earlier match at a position; three ways to choose between matches and literals:
// greedy takes every match, lazy puts a match off by one byte when the next position starts one
// long enough to pay for the extra literal, optimal picks the cheapest way through each 64 KB
// (a literal costs 9 bits, a reference 17 whatever its length, so the choice is exact).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pendrelo {

enum class LzssParse { Greedy, Lazy, Optimal };

struct LzssEncodeOptions {
  LzssParse parse = LzssParse::Lazy;
  int maxChain = 256;  // candidates tried per position: the speed/ratio trade
};

std::vector<uint8_t> lzssEncode(const uint8_t* data, size_t size, LzssEncodeOptions options = {});

}  // namespace pendrelo
