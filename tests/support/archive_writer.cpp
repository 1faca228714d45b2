/*
 * Lays out archives and packed entries by hand in little-endian order: an archive is an entry
 * count, then each entry's size, then the entries back to back, so an empty Bytes gives a size of
 * zero.
 */
#include "support/archive_writer.h"

namespace pendrelo::testing {

namespace {

// Lowest byte first, so 0x01020304 goes out as 04 03 02 01.
void put32(Bytes& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

}  // namespace

Bytes archiveBytes(const std::vector<Bytes>& entries) {
  Bytes out;
  put32(out, static_cast<uint32_t>(entries.size()));
  for (const Bytes& entry : entries) put32(out, static_cast<uint32_t>(entry.size()));
  for (const Bytes& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
  return out;
}

// The length is a parameter apart from the payload, so a test can write one that differs from
// payload.size().
Bytes packedEntry(uint16_t flags, uint32_t dataLength, const Bytes& payload) {
  Bytes out = {static_cast<uint8_t>(flags), static_cast<uint8_t>(flags >> 8)};
  put32(out, dataLength);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes bytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

}  // namespace pendrelo::testing
