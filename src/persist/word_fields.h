// Bit fields of the scenario words as the configuration mirror uses them: a mask selects its
// lowest run of one bits; a stored value is clamped to the field.
#pragma once
#include <cstdint>
#include <vector>

namespace pendrelo {

struct FieldShape {
  int shift = 0;
  uint32_t max = 0;
};

inline FieldShape fieldShape(uint16_t mask) {
  FieldShape f;
  if (mask == 0) return f;
  while (!((mask >> f.shift) & 1)) ++f.shift;
  int width = 0;
  while (f.shift + width < 16 && ((mask >> (f.shift + width)) & 1)) ++width;
  f.max = (1u << width) - 1;
  return f;
}

inline uint32_t wordField(const std::vector<uint16_t>& words, int word, uint16_t mask) {
  const FieldShape f = fieldShape(mask);
  return (words[word] >> f.shift) & f.max;
}

inline void setWordField(std::vector<uint16_t>& words, int word, uint16_t mask, uint32_t value) {
  const FieldShape f = fieldShape(mask);
  if (f.max == 0) return;
  const uint32_t v = value & 0xFFFF;
  const uint32_t clamped = v >= f.max ? f.max : v;
  const auto field = static_cast<uint16_t>(f.max << f.shift);
  words[word] = static_cast<uint16_t>((words[word] & ~field) | (clamped << f.shift));
}

}  // namespace pendrelo
