// Hand-written bytecode for the VM's end-to-end tests. Deliberately independent of the engine's
// assembler, so a fault there and a fault in the interpreter cannot cancel out.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/scenario_files.h"

namespace pendrelo::testing {

// Expression items.
inline Bytes imm(uint16_t v) {
  return {0x00, 0xFF, static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}
inline Bytes fld(uint8_t k, uint16_t mask) {
  return {0x00, k, static_cast<uint8_t>(mask), static_cast<uint8_t>(mask >> 8)};
}
inline Bytes opr(uint8_t code) {
  return {0x01, code};
}
inline Bytes expr(std::initializer_list<Bytes> items) {
  Bytes out;
  for (const Bytes& b : items) out.insert(out.end(), b.begin(), b.end());
  out.push_back(0xFF);
  return out;
}

// Bytecode with named positions for raw jump targets, and the label table as it grows.
class Code {
 public:
  Code& raw(const Bytes& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  Code& u16(uint16_t v) { return raw({static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}); }
  Code& label(uint16_t id) {
    labels_.push_back({id, static_cast<uint16_t>(bytes_.size())});
    return *this;
  }
  Code& mark(const std::string& name) {
    marks_[name] = static_cast<uint16_t>(bytes_.size());
    return *this;
  }
  Code& target(const std::string& name) {
    fixups_.push_back({bytes_.size(), name});
    return u16(0);
  }
  Code& assign(uint8_t k, uint16_t mask, const Bytes& e) { return raw({0x04, k}).u16(mask).raw(e); }
  Bytes block(const Bytes& strings = {}) {
    for (auto [at, name] : fixups_) {
      uint16_t v = marks_.at(name);
      bytes_[at] = static_cast<uint8_t>(v);
      bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    return scenarioBlock(labels_, bytes_, strings);
  }

 private:
  Bytes bytes_;
  std::vector<std::pair<uint16_t, uint16_t>> labels_;
  std::map<std::string, uint16_t> marks_;
  std::vector<std::pair<size_t, std::string>> fixups_;
};

}  // namespace pendrelo::testing
