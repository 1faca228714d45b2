// The page walk that keeps damaged or spliced Ogg streams away from libogg: clean encoder output
// passes, and each way a page chain can break is refused with its reason.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>

#include "sound/ogg_pages.h"
#include "support/archive_writer.h"
#include "support/ogg_encode.h"
#include "support/paths.h"

namespace pendrelo::testing {
namespace {

// Byte offset and total length of one page within an encoded stream.
struct Page {
  size_t at, size;
};

// Walks the Ogg page layout: 27 fixed header bytes with the segment count at byte 26, then that
// many lacing bytes whose sum is the body length. Two lacing values of 255 and 10 give 27 + 2 +
// 265 = 294 bytes. It checks no capture pattern, so it only suits clean encoder output.
std::vector<Page> pagesOf(const Bytes& ogg) {
  std::vector<Page> pages;
  for (size_t at = 0; at + 27 <= ogg.size();) {
    size_t segments = ogg[at + 26], body = 0;
    for (size_t i = 0; i < segments; ++i) body += ogg[at + 27 + i];
    pages.push_back({at, 27 + segments + body});
    at += 27 + segments + body;
  }
  return pages;
}

// Sets a page's checksum for what it holds now, so only the fault under test remains.
void reseal(Bytes& ogg, const Page& p) {
  // The header ends after the lacing table, and libogg's checksum covers both header and body.
  size_t header = 27 + ogg[p.at + 26];
  ogg_page page{ogg.data() + p.at, static_cast<long>(header), ogg.data() + p.at + header,
                static_cast<long>(p.size - header)};
  ogg_page_checksum_set(&page);
}

// Hands the bytes to oggPagesSound through a reader that copies at most n bytes per call and
// returns 0 once all are consumed.
OggPages walk(const Bytes& bytes, std::string& why) {
  size_t pos = 0;
  StreamReader read = [&](uint8_t* out, size_t n) {
    size_t k = std::min(n, bytes.size() - pos);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(pos), k, out);
    pos += k;
    return k;
  };
  return oggPagesSound(read, why);
}

TEST(OggPages, CleanStreamsPassAndBrokenChainsAreRefused) {
  const Bytes clean = encodeOgg(tone(1500, 440, 8000), 2, 44100);
  const std::vector<Page> pages = pagesOf(clean);
  // pages[2] is taken as the middle page, so at least four pages leave one after it.
  ASSERT_GE(pages.size(), 4u);
  const Page& mid = pages[2];
  auto cut = [&](size_t from, size_t to) {
    Bytes b(clean.begin(), clean.begin() + static_cast<ptrdiff_t>(from));
    b.insert(b.end(), clean.begin() + static_cast<ptrdiff_t>(to), clean.end());
    return b;
  };
  // Byte 5 of a page header holds its flags, where 0x01 marks a continued packet. Resealing leaves
  // the flag as the only fault.
  auto withFlag = [&](uint8_t flags) {
    Bytes b = clean;
    b[mid.at + 5] = flags;
    reseal(b, mid);
    return b;
  };
  Bytes padded = clean;
  padded.insert(padded.end(), 300, 0);
  Bytes flipped = clean;
  // Flipping a bit in the page's last body byte leaves its checksum stale.
  flipped[mid.at + mid.size - 1] ^= 0x40;
  Bytes twice = clean;
  twice.insert(twice.end(), clean.begin(), clean.end());  // the same serial begins again
  Bytes junkThenPage = clean;
  junkThenPage.insert(junkThenPage.end(), 40, 'x');
  junkThenPage.insert(junkThenPage.end(), clean.begin() + static_cast<ptrdiff_t>(mid.at),
                      clean.begin() + static_cast<ptrdiff_t>(mid.at + mid.size));
  const Bytes spliced = [] {
    Bytes entry = readBytes(sourceDir() + "/fuzz/seeds/library-faults/sound-libogg-pagein");
    // The first four bytes are the entry's loop point; the Ogg data follows them.
    return Bytes(entry.begin() + 4, entry.end());  // behind its loop point
  }();
  ASSERT_FALSE(spliced.empty());

  struct Row {
    const char* name;
    Bytes bytes;
    OggPages result;
    const char* why;
  };
  const std::vector<Row> rows = {
      {"clean", clean, OggPages::Sound, ""},
      {"padding after the last page", padded, OggPages::Sound, ""},
      {"empty", {}, OggPages::NotOgg, "no Ogg page at the start"},
      {"a page's body changed", flipped, OggPages::Damaged, "a page's checksum is wrong"},
      {"a middle page missing", cut(mid.at, mid.at + mid.size), OggPages::Damaged,
       "a page is missing from a logical stream"},
      {"cut inside a page",
       Bytes(clean.begin(), clean.begin() + static_cast<ptrdiff_t>(mid.at + 40)), OggPages::Damaged,
       "a page is cut short"},
      {"continuation flag set on a fresh page", withFlag(clean[mid.at + 5] ^ 0x01),
       OggPages::Damaged, "a page's continuation flag does not match the page before it"},
      {"the stream begins again", twice, OggPages::Damaged, "a logical stream begins twice"},
      {"a page hidden behind junk", junkThenPage, OggPages::Damaged,
       "a page follows bytes that belong to no page"},
      {"two streams spliced (the libogg fault)", spliced, OggPages::Damaged,
       "a page's checksum is wrong"},
  };
  // Each row checks both the verdict and the reason, and passing streams leave the reason empty.
  for (const Row& r : rows) {
    std::string why;
    EXPECT_EQ(walk(r.bytes, why), r.result) << r.name;
    EXPECT_EQ(why, r.why) << r.name;
  }
}

}  // namespace
}  // namespace pendrelo::testing
