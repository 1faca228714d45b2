// LZSS: the engine's decoder must agree with the plain ring decoder on any stream, and the
// encoder's output must decode back to its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "resource/lzss.h"
#include "resource/lzss_encode.h"
#include "resource/lzss_ring.h"

using namespace pendrelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes ask for an output length; the stream can give at most its bound.
  size_t wanted = data[0] | (data[1] << 8);
  const uint8_t* in = data + 2;
  size_t inLength = size - 2;
  size_t outLength = wanted % (lzssMaxOutput(inLength) + 2);
  std::vector<uint8_t> fast(outLength), plain(outLength);
  bool fastOk = lzssDecode(in, inLength, fast.data(), outLength);
  bool plainOk = lzssDecodeThroughRing(in, inLength, plain.data(), outLength);
  if (fastOk != plainOk || (fastOk && fast != plain)) std::abort();
  if (fastOk && outLength > lzssMaxOutput(inLength)) std::abort();

  LzssParse parse = static_cast<LzssParse>(data[0] % 3);
  std::vector<uint8_t> packed = lzssEncode(in, inLength, {parse, 64});
  std::vector<uint8_t> back(inLength);
  if (!lzssDecode(packed.data(), packed.size(), back.data(), back.size())) std::abort();
  if (inLength && std::memcmp(back.data(), in, inLength) != 0) std::abort();
  return 0;
}
