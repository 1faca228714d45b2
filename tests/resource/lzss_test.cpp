#include "resource/lzss.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "resource/lzss_ring.h"

namespace pendrelo {
namespace {

using Bytes = std::vector<uint8_t>;

struct DecodeCase {
  const char* name;
  Bytes input;
  size_t outLength;
  bool ok;
  std::string expected;
};

// The ring starts writing at 0xFEE, so a reference to 0xFEE right after the first literal
// names the byte just written.
const DecodeCase kDecodeCases[] = {
    {"literals", {0x00, 'a', 'b', 'c'}, 3, true, "abc"},
    {"overlapping reference repeats the byte just written",
     {0x02, 'A', 0xEE, 0xF2},
     6,
     true,
     "AAAAAA"},
    {"reference into the space-filled ring start", {0x01, 0x00, 0x01}, 4, true, "    "},
    {"space fill ends just below 0xFEE", {0x01, 0xEB, 0xF0}, 3, true, "   "},
    {"reference cut at the output length", {0x02, 'A', 0xEE, 0xFF}, 5, true, "AAAAA"},
    {"two-byte period overlap", {0x04, 'x', 'y', 0xEE, 0xF3}, 8, true, "xyxyxyxy"},
    {"nothing asked, nothing read", {}, 0, true, ""},
    {"no flag byte", {}, 1, false, ""},
    {"flag byte but no literal", {0x00}, 1, false, ""},
    {"reference with one byte of two", {0x01, 0x00}, 1, false, ""},
    {"input ends after some output", {0x00, 'a', 'b'}, 3, false, ""},
};

TEST(Lzss, DecodesHandWrittenStreams) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.outLength);
    ASSERT_EQ(lzssDecode(c.input.data(), c.input.size(), out.data(), out.size()), c.ok);
    if (c.ok) {
      EXPECT_EQ(std::string(out.begin(), out.end()), c.expected);
    }
    Bytes ring(c.outLength);
    EXPECT_EQ(lzssDecodeThroughRing(c.input.data(), c.input.size(), ring.data(), ring.size()),
              c.ok);
  }
}

// Random input exercises every path: references to positions never written, the position about
// to be written (4096 back), wrap-around of the ring and overlaps of every period.
TEST(Lzss, AgreesWithThePlainRingDecoderOnRandomStreams) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 400; ++round) {
    size_t inLength = rng() % 6000;
    Bytes in(inLength);
    // Mostly-reference streams reach far further into the output than random flags do.
    bool manyReferences = round % 2;
    for (size_t k = 0; k < inLength; ++k) {
      in[k] = static_cast<uint8_t>(manyReferences && k % 17 == 0 ? 0xFF ^ (rng() & 0x11) : rng());
    }
    size_t outLength = rng() % 40000;
    Bytes fast(outLength, 0xAA), plain(outLength, 0x55);
    bool fastOk = lzssDecode(in.data(), in.size(), fast.data(), outLength);
    bool plainOk = lzssDecodeThroughRing(in.data(), in.size(), plain.data(), outLength);
    ASSERT_EQ(fastOk, plainOk) << "round " << round;
    if (fastOk) {
      ASSERT_EQ(fast, plain) << "round " << round;
    }
  }
}

// The densest stream there is: flag bytes of all references, each of the longest length, and a
// literal when a single byte is left.
Bytes densestStream(size_t length) {
  Bytes s;
  while (s.size() < length) {
    size_t flagAt = s.size();
    s.push_back(0x00);
    for (int item = 0; item < 8 && s.size() < length; ++item) {
      if (length - s.size() >= 2) {
        s[flagAt] |= static_cast<uint8_t>(1u << item);
        s.push_back(0x00);
        s.push_back(0x0F);
      } else {
        s.push_back('z');
      }
    }
  }
  return s;
}

TEST(Lzss, MaxOutputIsExactlyWhatTheDensestStreamProduces) {
  for (size_t length = 0; length < 60; ++length) {
    SCOPED_TRACE(length);
    Bytes in = densestStream(length);
    ASSERT_EQ(in.size(), length);
    size_t bound = lzssMaxOutput(length);
    Bytes out(bound + 1);
    EXPECT_TRUE(lzssDecode(in.data(), in.size(), out.data(), bound));
    EXPECT_FALSE(lzssDecode(in.data(), in.size(), out.data(), bound + 1));
  }
  EXPECT_EQ(lzssMaxOutput(17), 144u);
  EXPECT_EQ(lzssMaxOutput(17 * 1000), 144000u);
}

}  // namespace
}  // namespace pendrelo
