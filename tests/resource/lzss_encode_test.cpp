#include "resource/lzss_encode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "resource/lzss.h"

namespace pendrelo {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes textLike(size_t size, uint32_t seed) {
  static const char* const kWords[] = {"the ",   "scene ", "voice ", "\x82\xa0", "\x82\xa2",
                                       "window", "\r\n",   "click ", "label ",   "0123 "};
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < size) {
    const char* w = kWords[rng() % 10];
    while (*w && out.size() < size) out.push_back(static_cast<uint8_t>(*w++));
  }
  return out;
}

Bytes noise(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(size);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

Bytes roundTrip(const Bytes& data, LzssEncodeOptions options) {
  Bytes packed = lzssEncode(data.data(), data.size(), options);
  Bytes back(data.size());
  EXPECT_TRUE(lzssDecode(packed.data(), packed.size(), back.data(), back.size()));
  return back;
}

TEST(LzssEncode, RoundTripsEveryKindOfInput) {
  std::vector<std::pair<std::string, Bytes>> inputs = {
      {"empty", {}},
      {"one byte", {42}},
      {"two bytes", {1, 1}},
      {"long run", Bytes(100000, 0x7F)},
      {"text", textLike(300000, 1)},
      {"noise", noise(20000, 2)},
      {"period just inside the window", Bytes()},
      {"period of the whole ring", Bytes()},
  };
  for (size_t period : {4095u, 4096u}) {
    Bytes block = noise(period, 3);
    Bytes& data = inputs[period == 4095 ? 6 : 7].second;
    for (int k = 0; k < 4; ++k) data.insert(data.end(), block.begin(), block.end());
  }
  for (const auto& [name, data] : inputs) {
    SCOPED_TRACE(name);
    for (LzssParse parse : {LzssParse::Greedy, LzssParse::Lazy, LzssParse::Optimal}) {
      EXPECT_EQ(roundTrip(data, {parse, 256}), data);
    }
  }
}

TEST(LzssEncode, UsesTheWholeRingAndLongestMatches) {
  // A block repeated at exactly 4096 bytes is found 4096 back: the position about to be written.
  Bytes block = noise(4096, 5);
  Bytes data = block;
  data.insert(data.end(), block.begin(), block.end());
  Bytes packed = lzssEncode(data.data(), data.size());
  EXPECT_LT(packed.size(), 4096 * 9 / 8 + 4096 / 18 * 2 + 300);
  Bytes run(18 * 100 + 1, 'a');
  EXPECT_LE(lzssEncode(run.data(), run.size()).size(), 2u + 100 * 2 + 100 / 8 + 2);
}

// The optimal parse sees the same matches as the others, so it can never be longer.
TEST(LzssEncode, OptimalParseIsNeverLongerThanGreedyOrLazy) {
  for (const Bytes& data : {textLike(200000, 9), noise(50000, 4), Bytes(70000, 1)}) {
    size_t optimal = lzssEncode(data.data(), data.size(), {LzssParse::Optimal, 256}).size();
    size_t lazy = lzssEncode(data.data(), data.size(), {LzssParse::Lazy, 256}).size();
    size_t greedy = lzssEncode(data.data(), data.size(), {LzssParse::Greedy, 256}).size();
    EXPECT_LE(optimal, lazy);
    EXPECT_LE(optimal, greedy);
  }
  Bytes text = textLike(200000, 9);
  EXPECT_LT(lzssEncode(text.data(), text.size()).size(), text.size() / 2);
}

// The chain tables outlive a call: what one input left in them must not change the next one's
// output. Each input is encoded after others that share its bytes at other positions, and must
// come out as it does from a thread that never encoded anything.
TEST(LzssEncode, OutputDoesNotDependOnEarlierCalls) {
  const Bytes text = textLike(9000, 11);
  const Bytes shortText(text.begin() + 100, text.begin() + 700);
  const Bytes tail(text.begin() + 5000, text.end());
  const std::vector<Bytes> inputs = {text, shortText, tail, Bytes(3, 'a'), shortText, text};
  for (LzssParse parse : {LzssParse::Greedy, LzssParse::Lazy, LzssParse::Optimal}) {
    for (const Bytes& data : inputs) {
      Bytes fresh;
      std::thread([&] { fresh = lzssEncode(data.data(), data.size(), {parse, 256}); }).join();
      EXPECT_EQ(lzssEncode(data.data(), data.size(), {parse, 256}), fresh);
    }
  }
}

}  // namespace
}  // namespace pendrelo
