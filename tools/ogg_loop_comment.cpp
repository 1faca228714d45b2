/*
 * Rewrites the Vorbis comment header of an in-memory Ogg stream. rewrite splits the stream into
 * pages, collects the three header packets, and lets a CommentEdit change the comment packet. It
 * then keeps the first page as it is, lays out the comment and setup headers again with libogg,
 * and copies the audio pages after them. When the number of header pages changes, it renumbers the
 * audio pages and fixes their checksums. addLoopComment appends a LOOPSTART entry, and
 * takeLoopComment reads the last one and can remove it. An edit that leaves the packet unchanged
 * gives back the input unchanged.
 */
#include "ogg_loop_comment.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>

#include "base/le.h"

namespace pendrelo::tool {

namespace {

// These are standard Ogg page layout values: a 27-byte fixed header with the segment count at byte
// 26, the serial number at byte 14 and the page sequence number at byte 18.
constexpr size_t kPageHeader = 27;
constexpr size_t kSequenceAt = 18;
constexpr size_t kVorbisTagBytes = 7;  // packet type and "vorbis"
constexpr std::string_view kLoopKey = "LOOPSTART=";

struct Page {
  // `headerLen` includes the lacing table, and `bodyLen` is the sum of the lacing values.
  size_t at = 0, headerLen = 0, bodyLen = 0;
  uint32_t serial = 0;
  std::span<const uint8_t> lacing;
};

// Every page must start with "OggS" and fit completely in the input. Trailing bytes that are not a
// whole page fail the parse, and so does empty input.
bool parsePages(std::span<const uint8_t> s, std::vector<Page>& pages) {
  for (size_t at = 0; at < s.size();) {
    if (s.size() - at < kPageHeader || std::memcmp(s.data() + at, "OggS", 4) != 0) return false;
    Page p;
    p.at = at;
    size_t segments = s[at + 26];
    if (s.size() - at < kPageHeader + segments) return false;
    p.lacing = s.subspan(at + kPageHeader, segments);
    p.headerLen = kPageHeader + segments;
    for (uint8_t v : p.lacing) p.bodyLen += v;
    // The page header is already known to fit, so subtracting it first cannot underflow.
    if (s.size() - at - p.headerLen < p.bodyLen) return false;
    p.serial = loadLe32(s.data() + at + 14);
    pages.push_back(p);
    at += p.headerLen + p.bodyLen;
  }
  return !pages.empty();
}

// The three Vorbis header packets and the number of pages they fill (which must end with them).
struct Headers {
  std::vector<std::vector<uint8_t>> packets;
  size_t pages = 0;
};

// Packets are joined from lacing values: a value of 255 carries the packet on into the next
// segment, and anything smaller ends it. For example, 255, 255, 10 makes one 520-byte packet.
bool readHeaders(std::span<const uint8_t> s, const std::vector<Page>& pages, Headers& h,
                 std::string& why) {
  std::vector<uint8_t> packet;
  for (size_t k = 0; k < pages.size() && h.packets.size() < 3; ++k) {
    const Page& p = pages[k];
    if (p.serial != pages[0].serial) break;  // a second logical stream: not one we rewrite
    size_t body = p.at + p.headerLen;
    for (size_t i = 0; i < p.lacing.size(); ++i) {
      // A segment left over after the third packet means audio starts on the same page as the
      // setup header. Those pages cannot be laid out again without changing the audio pages, so
      // the stream is refused.
      if (h.packets.size() == 3) {
        why = "its setup header shares a page with audio";
        return false;
      }
      packet.insert(packet.end(), s.begin() + body, s.begin() + body + p.lacing[i]);
      body += p.lacing[i];
      if (p.lacing[i] < 255) h.packets.push_back(std::move(packet)), packet.clear();
    }
    // Records how many pages have been read, up to the one that finishes the third packet.
    h.pages = k + 1;
    // The identification header stands alone on the first page in every Vorbis stream.
    if (k == 0 && h.packets.size() != 1) break;
  }
  // Only the comment packet's type byte and "vorbis" tag are checked.
  if (h.packets.size() != 3 || h.packets[1].size() < kVorbisTagBytes ||
      std::memcmp(h.packets[1].data(), "\x03vorbis", kVorbisTagBytes) != 0) {
    why = "not an Ogg Vorbis stream with the usual header pages";
    return false;
  }
  return true;
}

void appendPage(const ogg_page& page, std::vector<uint8_t>& out) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Pages for the comment and setup headers, numbered from 1, as libogg flushes them.
bool headerPages(uint32_t serial, const Headers& h, std::vector<uint8_t>& out, size_t& count) {
  ogg_stream_state os;
  if (ogg_stream_init(&os, static_cast<int>(serial)) != 0) return false;
  ogg_page page;
  for (int n = 0; n < 3; ++n) {
    ogg_packet p{};
    p.packet = const_cast<unsigned char*>(h.packets[n].data());
    p.bytes = static_cast<long>(h.packets[n].size());
    p.b_o_s = n == 0;
    p.packetno = n;
    ogg_stream_packetin(&os, &p);
    if (n == 0) {
      while (ogg_stream_flush(&os, &page) != 0) {
      }
    }
  }
  count = 0;
  while (ogg_stream_flush(&os, &page) != 0) {
    appendPage(page, out);
    ++count;
  }
  ogg_stream_clear(&os);
  return true;
}

// The comment packet: vendor, then count × (length, text), then whatever follows (framing).
struct CommentList {
  size_t listAt = 0;                             // offset of the count
  std::vector<std::pair<size_t, size_t>> items;  // offset and length of each text
  size_t end = 0;                                // offset after the last text
};

// Each length is checked against the bytes left before it is skipped, so a vendor length of 1000
// in a 50-byte packet fails instead of reading past the end.
bool parseComments(const std::vector<uint8_t>& c, CommentList& list) {
  size_t at = kVorbisTagBytes;
  auto u32 = [&](uint32_t& v) {
    if (c.size() - at < 4) return false;
    v = loadLe32(c.data() + at);
    at += 4;
    return true;
  };
  uint32_t vendor = 0, count = 0;
  if (!u32(vendor) || c.size() - at < vendor) return false;
  at += vendor;
  list.listAt = at;
  if (!u32(count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t len = 0;
    if (!u32(len) || c.size() - at < len) return false;
    list.items.emplace_back(at, len);
    at += len;
  }
  list.end = at;
  return true;
}

// The key is matched without regard to case, so "loopstart=100" counts too.
bool isLoopComment(const std::vector<uint8_t>& c, std::pair<size_t, size_t> item) {
  if (item.second < kLoopKey.size()) return false;
  for (size_t i = 0; i < kLoopKey.size(); ++i) {
    if (std::toupper(c[item.first + i]) != kLoopKey[i]) return false;
  }
  return true;
}

using CommentEdit = std::function<bool(std::vector<uint8_t>& comment, std::string& why)>;

bool rewrite(std::span<const uint8_t> s, const CommentEdit& edit, std::vector<uint8_t>& out,
             std::string& why) {
  std::vector<Page> pages;
  Headers h;
  if (!parsePages(s, pages)) {
    why = "not an Ogg stream";
    return false;
  }
  if (!readHeaders(s, pages, h, why)) return false;
  // This copy lets the code tell whether the edit changed anything.
  const std::vector<uint8_t> before = h.packets[1];
  if (!edit(h.packets[1], why)) return false;
  if (h.packets[1] == before) {
    out.assign(s.begin(), s.end());
    return true;
  }
  // The first page, with the identification header, is copied byte for byte.
  out.assign(s.begin(), s.begin() + static_cast<ptrdiff_t>(pages[0].headerLen + pages[0].bodyLen));
  size_t made = 0;
  if (!headerPages(pages[0].serial, h, out, made)) {
    why = "the header pages cannot be made";
    return false;
  }
  // The new number of header pages minus the old one. If the old comment and setup headers filled
  // pages 1–2 (h.pages = 3) and the new ones need 3 pages, the shift is +1 and audio page 3
  // becomes page 4.
  const int64_t shift = static_cast<int64_t>(made) - static_cast<int64_t>(h.pages - 1);
  for (size_t k = h.pages; k < pages.size(); ++k) {
    const Page& p = pages[k];
    size_t start = out.size();
    out.insert(out.end(), s.begin() + p.at, s.begin() + p.at + p.headerLen + p.bodyLen);
    if (shift == 0) continue;
    uint8_t* head = out.data() + start;
    // The page header has changed, so its CRC must be computed again.
    storeLe32(head + kSequenceAt, static_cast<uint32_t>(loadLe32(head + kSequenceAt) + shift));
    ogg_page og{head, static_cast<long>(p.headerLen), head + p.headerLen,
                static_cast<long>(p.bodyLen)};
    ogg_page_checksum_set(&og);
  }
  return true;
}

}  // namespace

// A LOOPSTART entry is appended even when one already exists, so the packet always changes. For a
// loop of 44100, the appended text is "LOOPSTART=44100" with a length of 15.
bool addLoopComment(std::span<const uint8_t> ogg, uint32_t loop, std::vector<uint8_t>& out,
                    std::string& why) {
  return rewrite(
      ogg,
      [loop](std::vector<uint8_t>& c, std::string& reason) {
        CommentList list;
        if (!parseComments(c, list)) {
          reason = "its comment header is malformed";
          return false;
        }
        std::string text = std::string(kLoopKey) + std::to_string(loop);
        uint8_t len[4];
        storeLe32(len, static_cast<uint32_t>(text.size()));
        // Both inserts go at the same offset, so the length inserted second ends up in front of
        // the text.
        c.insert(c.begin() + static_cast<ptrdiff_t>(list.end), text.begin(), text.end());
        c.insert(c.begin() + static_cast<ptrdiff_t>(list.end), len, len + 4);
        storeLe32(c.data() + list.listAt, static_cast<uint32_t>(list.items.size() + 1));
        return true;
      },
      out, why);
}

bool takeLoopComment(std::span<const uint8_t> ogg, bool remove, std::optional<uint32_t>& loop,
                     std::vector<uint8_t>& out, std::string& why) {
  loop.reset();
  return rewrite(
      ogg,
      [&](std::vector<uint8_t>& c, std::string& reason) {
        CommentList list;
        if (!parseComments(c, list)) {
          reason = "its comment header is malformed";
          return false;
        }
        // The search runs from the back, so the last LOOPSTART entry wins when there are several.
        auto last = std::find_if(list.items.rbegin(), list.items.rend(),
                                 [&](auto item) { return isLoopComment(c, item); });
        // With no LOOPSTART entry the packet is unchanged, and rewrite returns the stream as it
        // was.
        if (last == list.items.rend()) return true;
        const char* value = reinterpret_cast<const char*>(c.data()) + last->first + kLoopKey.size();
        const char* end = reinterpret_cast<const char*>(c.data()) + last->first + last->second;
        uint32_t v = 0;
        auto [stop, ec] = std::from_chars(value, end, v);
        // The value counts only when it is all digits and fits in 32 bits. "LOOPSTART=",
        // "LOOPSTART=12a" and values that overflow leave `loop` empty.
        if (ec == std::errc() && stop == end && value != end) loop = v;
        if (remove) {
          // The entry is removed even if its value did not parse. The erase starts 4 bytes before
          // the text, which takes the length field out with it.
          c.erase(c.begin() + static_cast<ptrdiff_t>(last->first - 4),
                  c.begin() + static_cast<ptrdiff_t>(last->first + last->second));
          storeLe32(c.data() + list.listAt, static_cast<uint32_t>(list.items.size() - 1));
        }
        return true;
      },
      out, why);
}

}  // namespace pendrelo::tool
