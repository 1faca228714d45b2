#include "resource/lzss_encode.h"

#include <algorithm>

#include "resource/lzss.h"

namespace pendrelo {

namespace {

constexpr int kHashBits = 15;
constexpr size_t kMaxDistance = kLzssRingSize;  // the position about to be written is 4096 back

struct Match {
  size_t length = 0;
  size_t distance = 0;
};

// The hash heads and chain links, kept by each thread from one call to the next: filling a
// 256 KB table for every call cost more than encoding a short entry. A call stores its positions
// offset by `base`, and the next one starts above every stored value, so whatever an earlier call
// left reads as an empty head or the end of a chain.
struct ChainTables {
  std::vector<int64_t> head = std::vector<int64_t>(size_t{1} << kHashBits, -1);
  std::vector<int64_t> prev = std::vector<int64_t>(kLzssRingSize, -1);
  int64_t base = 0;
};

class Encoder {
 public:
  Encoder(const uint8_t* data, size_t size, LzssEncodeOptions options)
      : data_(data),
        size_(size),
        options_(options),
        tables_(reusedTables()),
        base_(tables_.base),
        head_(tables_.head),
        prev_(tables_.prev) {
    out_.reserve(size / 2 + 16);
  }
  ~Encoder() { tables_.base = base_ + static_cast<int64_t>(size_) + 1; }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  std::vector<uint8_t> run();
  std::vector<uint8_t> runOptimal();

 private:
  size_t hashAt(size_t pos) const {
    uint32_t v = data_[pos] | (data_[pos + 1] << 8) | (data_[pos + 2] << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
  }
  void insert(size_t pos);
  Match find(size_t pos) const;
  void emitFlag(bool reference);
  void emitLiteral(size_t pos);
  void emitReference(size_t pos, const Match& m);

  static ChainTables& reusedTables() {
    thread_local ChainTables tables;
    return tables;
  }

  const uint8_t* data_;
  size_t size_;
  LzssEncodeOptions options_;
  ChainTables& tables_;
  const int64_t base_;
  std::vector<int64_t>& head_;
  std::vector<int64_t>& prev_;
  std::vector<uint8_t> out_;
  size_t flagAt_ = 0;
  int flagBit_ = 8;
};

void Encoder::insert(size_t pos) {
  if (pos + kLzssMinMatch > size_) return;
  size_t h = hashAt(pos);
  prev_[pos & (kLzssRingSize - 1)] = head_[h];
  head_[h] = base_ + static_cast<int64_t>(pos);
}

Match Encoder::find(size_t pos) const {
  Match best;
  if (pos + kLzssMinMatch > size_) return best;
  size_t limit = std::min(kLzssMaxMatch, size_ - pos);
  int64_t candidate = head_[hashAt(pos)];
  for (int chain = 0; chain < options_.maxChain && candidate >= base_; ++chain) {
    size_t from = static_cast<size_t>(candidate - base_);
    if (pos - from > kMaxDistance) break;
    size_t n = 0;
    while (n < limit && data_[from + n] == data_[pos + n]) ++n;
    if (n > best.length) {
      best = {n, pos - from};
      if (n == limit) break;
    }
    int64_t older = prev_[from & (kLzssRingSize - 1)];
    if (older >= candidate) break;  // the slot was reused by a later position
    candidate = older;
  }
  if (best.length < kLzssMinMatch) best = {};
  return best;
}

void Encoder::emitFlag(bool reference) {
  if (flagBit_ == 8) {
    flagAt_ = out_.size();
    out_.push_back(0);
    flagBit_ = 0;
  }
  if (reference) out_[flagAt_] |= static_cast<uint8_t>(1u << flagBit_);
  ++flagBit_;
}

void Encoder::emitLiteral(size_t pos) {
  emitFlag(false);
  out_.push_back(data_[pos]);
}

void Encoder::emitReference(size_t pos, const Match& m) {
  emitFlag(true);
  size_t write = (kLzssRingStart + pos) & (kLzssRingSize - 1);
  size_t ring = (write - m.distance) & (kLzssRingSize - 1);
  out_.push_back(static_cast<uint8_t>(ring));
  out_.push_back(static_cast<uint8_t>(((ring >> 4) & 0xF0) | (m.length - kLzssMinMatch)));
}

std::vector<uint8_t> Encoder::run() {
  size_t pos = 0;
  Match current = find(0);
  insert(0);
  while (pos < size_) {
    if (current.length == 0) {
      emitLiteral(pos++);
    } else {
      if (options_.parse == LzssParse::Lazy && current.length < kLzssMaxMatch) {
        Match next = find(pos + 1);
        // Literal + next (26 bits) must cover more per bit than current alone (17 bits).
        if (26 * current.length < 17 * (next.length + 1)) {
          emitLiteral(pos++);
          insert(pos);
          current = next;
          continue;
        }
      }
      emitReference(pos, current);
      for (size_t k = 1; k < current.length; ++k) insert(pos + k);
      pos += current.length;
    }
    if (pos < size_) {
      current = find(pos);
      insert(pos);
    }
  }
  return std::move(out_);
}

std::vector<uint8_t> Encoder::runOptimal() {
  constexpr size_t kChunk = size_t{1} << 16;
  constexpr uint32_t kLiteralBits = 9, kReferenceBits = 17;
  // No larger than the input: a short entry should not pay for a megabyte of tables.
  const size_t chunk = std::min(kChunk, size_);
  std::vector<Match> longest(chunk);
  std::vector<uint32_t> cost(chunk + 1);
  std::vector<uint8_t> take(chunk);  // 0: a literal; else the reference's length
  for (size_t start = 0; start < size_; start += kChunk) {
    size_t count = std::min(kChunk, size_ - start);
    for (size_t k = 0; k < count; ++k) {
      longest[k] = find(start + k);
      longest[k].length = std::min(longest[k].length, count - k);
      insert(start + k);
    }
    cost[count] = 0;
    for (size_t k = count; k-- > 0;) {
      cost[k] = kLiteralBits + cost[k + 1];
      take[k] = 0;
      for (size_t n = kLzssMinMatch; n <= longest[k].length; ++n) {
        if (kReferenceBits + cost[k + n] < cost[k]) {
          cost[k] = kReferenceBits + cost[k + n];
          take[k] = static_cast<uint8_t>(n);
        }
      }
    }
    for (size_t k = 0; k < count;) {
      if (take[k] == 0) {
        emitLiteral(start + k++);
        continue;
      }
      emitReference(start + k, {take[k], longest[k].distance});
      k += take[k];
    }
  }
  return std::move(out_);
}

}  // namespace

std::vector<uint8_t> lzssEncode(const uint8_t* data, size_t size, LzssEncodeOptions options) {
  Encoder encoder(data, size, options);
  return options.parse == LzssParse::Optimal ? encoder.runOptimal() : encoder.run();
}

}  // namespace pendrelo
