// LZSS decoding of picture-like and text-like data (a few MB each), beside memcpy of the same
// output and the plain byte-at-a-time ring decoder; and the encoder's three parses over hash
// chains beside a plain greedy encoder that scans the whole window.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "resource/lzss.h"
#include "resource/lzss_encode.h"
#include "resource/lzss_ring.h"

namespace pendrelo {
namespace {

using Bytes = std::vector<uint8_t>;

// Two 800 x 600 B,G,R pictures: smooth gradients, flat panels and a noisy region, the mix of a
// painted background with a character on it.
Bytes pictureLike() {
  // A fixed seed keeps the sample the same on every run, so decode and encode results can be
  // compared across runs.
  std::mt19937 rng(7);
  Bytes out;
  for (int picture = 0; picture < 2; ++picture) {
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        // Tiles of 100 x 75; for example x = 250, y = 80 in picture 0 gives 2 + 1 + 0 = 3, which
        // is 0 mod 3, so the pixel is flat. Adding picture shifts which tiles are flat in the
        // second picture.
        bool flat = (x / 100 + y / 75 + picture) % 3 == 0;
        // The bottom-right region gets 0 to 15 of jitter on the first two channels only; the third
        // channel stays smooth.
        bool noisy = x > 500 && y > 300;
        uint8_t jitter = noisy ? static_cast<uint8_t>(rng() & 0x0F) : 0;
        out.push_back(flat ? 0x30 : static_cast<uint8_t>(x / 4 + jitter));
        out.push_back(flat ? 0x60 : static_cast<uint8_t>(y / 3 + jitter));
        out.push_back(flat ? 0x90 : static_cast<uint8_t>((x + y) / 8 + picture * 40));
      }
    }
  }
  // 2 pictures * 800 * 600 * 3 bytes = 2,880,000 bytes.
  return out;
}

// Scenario-like text: Shift-JIS lines from a small vocabulary, names, numbers and codes.
Bytes textLike() {
  static const char* const kPieces[] = {"\x82\xa0\x82\xe8\x82\xaa\x82\xc6\x82\xa4",  // arigatou
                                        "\x81\x75",
                                        "\x81\x76",
                                        "\x81\x42",
                                        "\x81\x41",
                                        "\x8e\x84\x82\xcd",
                                        "\x8d\xa1\x93\xfa",
                                        "\x82\xbb\x82\xea\x82\xc5\x82\xe0",
                                        "\x81\x63\x81\x63",
                                        "\\n",
                                        "\r\n",
                                        "#voice ",
                                        "\x90\xe6\x94\x79",
                                        "\x82\xbe\x82\xe6\x82\xcb"};
  std::mt19937 rng(11);
  Bytes out;
  // The loop stops once at least 3 MiB are written, so the last piece can take the size a few
  // bytes past 3,145,728.
  while (out.size() < 3 * 1024 * 1024) {
    const char* piece = kPieces[rng() % (sizeof(kPieces) / sizeof(kPieces[0]))];
    out.insert(out.end(), piece, piece + std::strlen(piece));
    // About one piece in sixteen is followed by a decimal number from 0 to 4999.
    if (rng() % 16 == 0) {
      std::string number = std::to_string(rng() % 5000);
      out.insert(out.end(), number.begin(), number.end());
    }
  }
  return out;
}

struct Sample {
  Bytes plain, packed;
};

const Sample& sample(int which) {
  // Both samples are built and encoded together on the first call, so that cost lands before the
  // first timed loop; which must be 0 or 1, as the Arg lists pass.
  static const Sample samples[2] = {
      [] {
        Sample s{pictureLike(), {}};
        s.packed = lzssEncode(s.plain.data(), s.plain.size());
        return s;
      }(),
      [] {
        Sample s{textLike(), {}};
        s.packed = lzssEncode(s.plain.data(), s.plain.size());
        return s;
      }(),
  };
  return samples[which];
}

void label(benchmark::State& state, const Sample& s) {
  // range(0) is 0 for the picture-like sample and 1 for the text-like one.
  state.SetLabel(state.range(0) == 0 ? "picture-like" : "text-like");
  // Bytes processed counts plain bytes, the decoders' output, so decode and memcpy rates compare
  // directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.plain.size()));
  state.counters["packed/plain"] = static_cast<double>(s.packed.size()) / s.plain.size();
}

void BM_LzssDecode(benchmark::State& state) {
  const Sample& s = sample(static_cast<int>(state.range(0)));
  Bytes out(s.plain.size());
  for (auto _ : state) {
    bool ok = lzssDecode(s.packed.data(), s.packed.size(), out.data(), out.size());
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
  }
  // The output is checked once, after timing, against the plain input.
  if (out != s.plain) state.SkipWithError("decoded data differs");
  label(state, s);
}

void BM_LzssDecodeThroughRing(benchmark::State& state) {
  const Sample& s = sample(static_cast<int>(state.range(0)));
  Bytes out(s.plain.size());
  for (auto _ : state) {
    bool ok = lzssDecodeThroughRing(s.packed.data(), s.packed.size(), out.data(), out.size());
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
  }
  label(state, s);
}

void BM_MemcpySameOutput(benchmark::State& state) {
  const Sample& s = sample(static_cast<int>(state.range(0)));
  Bytes out(s.plain.size());
  for (auto _ : state) {
    std::memcpy(out.data(), s.plain.data(), out.size());
    benchmark::ClobberMemory();
  }
  label(state, s);
}

BENCHMARK(BM_LzssDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecodeThroughRing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySameOutput)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The plain greedy encoder: at each position the longest match anywhere in the window, found by
// trying every distance. The yardstick for the hash-chain encoder's speed and ratio.
Bytes greedyEncode(const Bytes& data) {
  Bytes out;
  // flagAt is the index of the current flag byte and bit counts its used bits; starting at 8 makes
  // the first item open a new flag byte.
  size_t flagAt = 0;
  int bit = 8;
  auto flag = [&](bool reference) {
    if (bit == 8) {
      flagAt = out.size();
      out.push_back(0);
      bit = 0;
    }
    // Bits fill from the lowest up, one per item, eight items per flag byte; a set bit marks a
    // reference, a clear bit a literal.
    if (reference) out[flagAt] |= static_cast<uint8_t>(1u << bit);
    ++bit;
  };
  for (size_t pos = 0; pos < data.size();) {
    // limit caps the match at the format's longest length and at the bytes left.
    size_t best = 0, bestDistance = 0, limit = std::min(kLzssMaxMatch, data.size() - pos);
    // Every distance from 1 up to the ring size, never back past the start of the input; the
    // search stops once a match reaches limit. With d smaller than the match length the match
    // overlaps the bytes it produces.
    for (size_t d = 1; d <= kLzssRingSize && d <= pos && best < limit; ++d) {
      size_t n = 0;
      while (n < limit && data[pos - d + n] == data[pos + n]) ++n;
      if (n > best) best = n, bestDistance = d;
    }
    if (best < kLzssMinMatch) {
      flag(false);
      out.push_back(data[pos++]);
      continue;
    }
    flag(true);
    // Matches are coded as a position in the decoder's ring, which starts at kLzssRingStart. For
    // example, ring = 0x3A7 with best - kLzssMinMatch = 2 gives the bytes 0xA7 and 0x32.
    size_t ring = (kLzssRingStart + pos - bestDistance) & (kLzssRingSize - 1);
    out.push_back(static_cast<uint8_t>(ring));
    out.push_back(static_cast<uint8_t>(((ring >> 4) & 0xF0) | (best - kLzssMinMatch)));
    pos += best;
  }
  return out;
}

// The encoders run on the first 256 KB of each sample: the plain greedy one is that slow.
constexpr size_t kEncodeBytes = 256 * 1024;

void encodeBenchmark(benchmark::State& state, int mode) {
  const Bytes& all = sample(static_cast<int>(state.range(0))).plain;
  // Both samples are larger than kEncodeBytes, so this copy never runs past the end.
  Bytes data(all.begin(), all.begin() + kEncodeBytes);
  size_t packed = 0;
  for (auto _ : state) {
    // Mode 3 selects the plain encoder; any other value is cast back to LzssParse, as the three
    // hash-chain benchmarks pass it.
    Bytes out = mode == 3 ? greedyEncode(data)
                          : lzssEncode(data.data(), data.size(), {static_cast<LzssParse>(mode)});
    // Every iteration encodes the same input, so the size from the last one stands for all.
    packed = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(state.range(0) == 0 ? "picture-like" : "text-like");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  state.counters["packed/plain"] = static_cast<double>(packed) / data.size();
}

void BM_EncodeHashChainsGreedy(benchmark::State& state) {
  encodeBenchmark(state, static_cast<int>(LzssParse::Greedy));
}
void BM_EncodeHashChainsLazy(benchmark::State& state) {
  encodeBenchmark(state, static_cast<int>(LzssParse::Lazy));
}
void BM_EncodeHashChainsOptimal(benchmark::State& state) {
  encodeBenchmark(state, static_cast<int>(LzssParse::Optimal));
}
void BM_EncodePlainGreedy(benchmark::State& state) {
  encodeBenchmark(state, 3);
}

BENCHMARK(BM_EncodeHashChainsGreedy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeHashChainsLazy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeHashChainsOptimal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePlainGreedy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pendrelo

BENCHMARK_MAIN();
