/*
 * Reads and writes the scenario words: bit fields selected by a mask, one bit per seen block, and
 * per-label read marks that the skip logic consults. fieldShape turns a mask into a shift and a
 * maximum, which readField and writeField use to extract and clamp values. The read marks follow
 * the system words, 128 words per block, and are addressed from currentScenario and currentLabel,
 * so those must be current before marking or checking. While the replay bit or resume_to_mark is
 * set, assignField drops writes to every word except the switch and flags words.
 */
#include "vm/words.h"

#include <bit>

#include "core/engine.h"

namespace pendrelo {

namespace {

uint16_t& word(Engine& e, int k) {
  return e.st.vm.scenarioWords[static_cast<size_t>(k)];
}

// The read-text bit of the current label, or nothing when the block has no marks or the label
// id lies beyond its 2048 bits (such an id would reach into the next block's marks).
struct ReadBit {
  // False means no bit applies, and the other two fields are unused.
  bool exists = false;
  size_t word = 0;
  uint16_t bit = 0;
};

ReadBit currentReadBit(Engine& e) {
  const VmState& vm = e.st.vm;
  if (vm.currentScenario < 0 || vm.currentScenario >= kReadMarkBlocks) return {};
  if (vm.currentLabel < 0 || vm.currentLabel >= kReadMarksPerBlock) return {};
  // Block 2, label 37: 248 + 2*128 + 37/16 = 506, and the bit is 1 << (37 % 16) = 0x20.
  size_t w = kSystemWordEnd + static_cast<size_t>(vm.currentScenario) * 128 +
             static_cast<size_t>(vm.currentLabel) / 16;
  return {true, w, static_cast<uint16_t>(1u << (vm.currentLabel % 16))};
}

// Whether the current label's text is marked read; blocks without marks count as read.
bool currentTextMarked(Engine& e) {
  const VmState& vm = e.st.vm;
  // Blocks at or past kReadMarkBlocks have no marks, so they count as read and never stop a skip.
  if (vm.currentScenario >= kReadMarkBlocks) return true;
  ReadBit b = currentReadBit(e);
  return b.exists && (vm.scenarioWords[b.word] & b.bit) != 0;
}

void endFastForward(Engine& e) {
  VmState& vm = e.st.vm;
  vm.fast_forward = 0;
  e.st.persist.config.bgm = vm.fastForwardSavedBgm;
  // Restarting or stopping the current music by that setting belongs to the music channels.
}

}  // namespace

FieldShape fieldShape(uint16_t mask) {
  if (mask == 0) return {};
  int shift = std::countr_zero(mask);
  // Mask 0x0F00: shift 8, a run of four ones, max 0xF. A mask with gaps counts only its lowest run
  // of ones.
  int width = std::countr_one(static_cast<uint16_t>(mask >> shift));
  return {shift, static_cast<uint16_t>((1u << width) - 1)};
}

uint16_t readField(Engine& e, int k, uint16_t mask) {
  if (mask == 0) return 0;
  FieldShape f = fieldShape(mask);
  return static_cast<uint16_t>((word(e, k) >> f.shift) & f.max);
}

void setReturnTarget(Engine& e, uint16_t target) {
  // The return-target bits are cleared, then target is ORed in as given, neither shifted nor
  // masked.
  word(e, kReturnTargetWord) =
      static_cast<uint16_t>((word(e, kReturnTargetWord) & ~kReturnTargetMask) | target);
}

void clearWordBits(Engine& e, int k, uint16_t bits) {
  word(e, k) &= static_cast<uint16_t>(~bits);
}

uint16_t writeField(Engine& e, int k, uint16_t mask, int32_t value) {
  if (mask == 0) return 0;
  FieldShape f = fieldShape(mask);
  uint16_t v = static_cast<uint16_t>(value);
  // Values are clamped, not wrapped: 20 into a 4-bit field stores 15, and -1 becomes 0xFFFF, which
  // also clamps to the maximum.
  if (v > f.max) v = f.max;
  uint16_t fieldBits = static_cast<uint16_t>(f.max << f.shift);
  word(e, k) = static_cast<uint16_t>((word(e, k) & ~fieldBits) | (v << f.shift));
  return v;
}

bool replayBitSet(Engine& e) {
  return (word(e, kFlagsWord) & kReplayBit) != 0;
}

void assignField(Engine& e, int k, uint16_t mask, int32_t value, bool negativeToZero) {
  bool suppressed = replayBitSet(e) || e.st.vm.resume_to_mark;
  if (suppressed && k != kSwitchWord && k != kFlagsWord) return;
  // Only the low 16 bits decide the sign; a full-word mask keeps negative values as raw bit
  // patterns.
  if (negativeToZero && mask != 0xFFFF && static_cast<int16_t>(value) < 0) value = 0;
  writeField(e, k, mask, value);
}

void markBlockSeen(Engine& e, int block) {
  if (block < kFirstSeenBlock || block > kLastSeenBlock) return;
  // Unlike assignField, this is skipped only when the replay bit and resume_to_mark are both set.
  if (replayBitSet(e) && e.st.vm.resume_to_mark) return;
  word(e, kSeenWordBase + (block - kFirstSeenBlock) / 16) |=
      static_cast<uint16_t>(1u << (block % 16));
}

void markTextRead(Engine& e, bool read) {
  // Texts seen from the extra, scene-mode or staff-room menus leave the story's read marks
  // untouched.
  if (e.st.vm.extrasMode != 0) return;
  ReadBit b = currentReadBit(e);
  if (!b.exists) return;
  uint16_t& w = e.st.vm.scenarioWords[b.word];
  w = read ? static_cast<uint16_t>(w | b.bit) : static_cast<uint16_t>(w & ~b.bit);
}

bool isTextRead(Engine& e) {
  // With the m_skip setting at 0, every text counts as read, whatever its mark.
  if (e.st.persist.config.m_skip == 0) return true;
  return currentTextMarked(e);
}

bool textMarkedRead(Engine& e) {
  return currentTextMarked(e);
}

bool checkReadForSkip(Engine& e) {
  VmState& vm = e.st.vm;
  bool read = currentTextMarked(e);
  if (vm.fast_forward != 0) {
    bool firstModeStop = vm.fast_forward == 1 && (word(e, kSwitchWord) & kSwitchBit) != 0;
    // Fast-forward stops at the first unread text; in the first mode it also stops whenever the
    // switch bit is set.
    if (!read || firstModeStop) endFastForward(e);
  }
  return read;
}

void clearReadMarks(Engine& e) {
  auto& w = e.st.vm.scenarioWords;
  // Only the read marks are cleared; game words and system words below kSystemWordEnd keep their
  // values.
  std::fill(w.begin() + kSystemWordEnd, w.end(), uint16_t{0});
}

}  // namespace pendrelo
