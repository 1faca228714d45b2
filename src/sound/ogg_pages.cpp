/*
 * Checks an Ogg stream page by page, read once from its start through the reader, before it
 * reaches the decoder. oggPagesSound drives a Walk: page reads each header and body, checks
 * version, checksum and the chain rules per serial number, and stops at the first read that is
 * short or lacks the capture pattern. The bytes read there stay in header, and tailClean scans
 * them and the rest of the stream for any later page. The streams map carries each logical
 * stream's last sequence number, open-packet state and end mark from page to page.
 */
#include "sound/ogg_pages.h"

#include <ogg/ogg.h>

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/le.h"

namespace pendrelo {
namespace {

// The fixed Ogg header before the segment table: version at byte 4, flags at 5, serial at 14,
// sequence at 18, checksum at 22, segment count at 26.
constexpr size_t kHeaderBytes = 27;
constexpr uint8_t kContinued = 0x01, kFirstPage = 0x02, kLastPage = 0x04;
constexpr std::string_view kCapture = "OggS";

struct LogicalStream {
  uint32_t lastSequence = 0;
  bool packetOpen = false;  // the last page ended inside a packet
  bool ended = false;
};

struct Walk {
  const StreamReader& read;
  std::string& why;
  std::unordered_map<uint32_t, LogicalStream> streams;
  std::vector<uint8_t> header, body;

  bool fail(const char* fault) {
    why = fault;
    return false;
  }

  bool readExactly(std::vector<uint8_t>& into, size_t offset, size_t n) {
    into.resize(offset + n);
    // A short read counts as failure; the vector keeps its new size either way.
    return read(into.data() + offset, n) == n;
  }

  bool checksumMatches() {
    ogg_page page{header.data(), static_cast<long>(header.size()), body.data(),
                  static_cast<long>(body.size())};
    uint32_t stored = loadLe32(header.data() + 22);
    // Comparing the field before and after the recomputation tells whether the stored checksum was
    // right; the header keeps the recomputed value.
    ogg_page_checksum_set(&page);  // rewrites the field with the checksum of what is there
    return loadLe32(header.data() + 22) == stored;
  }

  bool chainHolds() {
    const uint8_t flags = header[5];
    const uint32_t serial = loadLe32(header.data() + 14);
    const uint32_t sequence = loadLe32(header.data() + 18);
    auto found = streams.find(serial);
    if (found == streams.end()) {
      // An unknown serial must open with the first-page flag set and the continued flag clear.
      if ((flags & kFirstPage) == 0 || (flags & kContinued) != 0)
        return fail("a logical stream does not begin with its first page");
      found = streams.emplace(serial, LogicalStream{sequence, false, false}).first;
    } else {
      LogicalStream& s = found->second;
      if (s.ended || (flags & kFirstPage) != 0) return fail("a logical stream begins twice");
      if (sequence != s.lastSequence + 1) return fail("a page is missing from a logical stream");
      if (((flags & kContinued) != 0) != s.packetOpen)
        return fail("a page's continuation flag does not match the page before it");
      s.lastSequence = sequence;
    }
    const uint8_t segments = header[26];
    // A last lacing value of 255 means the packet runs on into the next page, which must then
    // carry the continued flag; e.g. lacing 255, 255, 10 closes the packet. A page with no
    // segments leaves the state as it was.
    if (segments > 0) found->second.packetOpen = header[kHeaderBytes + segments - 1] == 255;
    found->second.ended = (flags & kLastPage) != 0;
    return true;
  }

  // One page from the current position; false at the end (why stays empty) or on a fault.
  bool page(bool& ended) {
    header.resize(kHeaderBytes);
    size_t got = read(header.data(), kHeaderBytes);
    if (got < kHeaderBytes || std::memcmp(header.data(), kCapture.data(), 4) != 0) {
      // The bytes read stay in header for tailClean to scan, since they may be padding or hold the
      // start of a page.
      header.resize(got);
      ended = true;
      return true;
    }
    if (header[4] != 0 || (header[5] & ~(kContinued | kFirstPage | kLastPage)) != 0)
      return fail("a page header of an unknown version");
    const uint8_t segments = header[26];
    if (!readExactly(header, kHeaderBytes, segments)) return fail("a page is cut short");
    size_t bodyBytes = 0;
    for (size_t i = 0; i < segments; ++i) bodyBytes += header[kHeaderBytes + i];
    if (!readExactly(body, 0, bodyBytes)) return fail("a page is cut short");
    if (!checksumMatches()) return fail("a page's checksum is wrong");
    return chainHolds();
  }

  // After the last page: the rest may be padding, but no page may hide in it.
  bool tailClean() {
    std::vector<uint8_t> rest = header;  // what was read where a page would have begun
    std::array<uint8_t, 4096> chunk{};
    for (;;) {
      auto view = [&] {
        return std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size());
      };
      if (view().find(kCapture) != std::string_view::npos)
        return fail("a page follows bytes that belong to no page");
      // Keep three bytes, so a capture pattern split between two reads is still found.
      if (rest.size() > 3) rest.erase(rest.begin(), rest.end() - 3);
      size_t got = read(chunk.data(), chunk.size());
      if (got == 0) return true;
      rest.insert(rest.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(got));
    }
  }
};

}  // namespace

OggPages oggPagesSound(const StreamReader& read, std::string& why) {
  why.clear();
  Walk walk{read, why, {}, {}, {}};
  size_t pages = 0;
  // pages counts only the pages read before the end; if the very first read ends the walk it stays
  // 0 and the stream is NotOgg.
  for (bool ended = false; !ended; ++pages) {
    if (!walk.page(ended)) return OggPages::Damaged;
    if (ended) break;
  }
  if (pages == 0) {
    walk.fail("no Ogg page at the start");
    return OggPages::NotOgg;
  }
  return walk.tailClean() ? OggPages::Sound : OggPages::Damaged;
}

}  // namespace pendrelo
