// The scenario words: bit fields over 16-bit words, the "seen" bits of story blocks and the
// read-text marks that drive skipping.
#pragma once
#include <cstdint>

namespace pendrelo {

struct Engine;

// Words with a fixed meaning to the engine, and their bits. Every file that touches one of these
// names it from here.
constexpr int kSwitchWord = 15;  // bit 0: voice-button and fast-forward switch
constexpr uint16_t kSwitchBit = 0x0001;
constexpr int kSeenWordBase = 64;       // "seen" bits of blocks 48 … 624
constexpr int kReturnTargetWord = 241;  // bits 6–8: where the boot block goes next
constexpr uint16_t kReturnTargetMask = 0x01C0;
// The return target's values (already in place in the word).
constexpr uint16_t kReturnToStart = 0x000;
constexpr uint16_t kReturnToMainMenu = 0x040;
constexpr uint16_t kReturnToExtraMenu = 0x080;
constexpr uint16_t kReturnToSceneMenu = 0x0C0;
constexpr uint16_t kReturnAfterReplay = 0x100;
constexpr uint16_t kReturnToStaffRoom = 0x140;
constexpr int kFlagsWord = 247;
constexpr uint16_t kHairMask = 0x0004;        // the "hair" setting
constexpr uint16_t kHintMask = 0x0018;        // the "hint" setting
constexpr uint16_t kPerGameBit = 0x0040;      // cleared at every per-game reset
constexpr uint16_t kMenuModeBit = 0x0080;     // a menu mode is active
constexpr uint16_t kLogoMask = 0x0100;        // the "logo" setting
constexpr uint16_t kNameMissingBit = 0x0400;  // cleared once the player has a name
constexpr uint16_t kReplayBit = 0x2000;       // a scene is being replayed
constexpr uint16_t kPagesExistBit = 0x4000;   // at least one save page exists
constexpr int kFirstSeenBlock = 48, kLastSeenBlock = 624;
constexpr int kReadMarkBlocks = 1024;
constexpr int kReadMarksPerBlock = 2048;

// The lowest run of one bits of a mask: shift, and the field's maximum value.
struct FieldShape {
  int shift = 0;
  uint16_t max = 0;
};
FieldShape fieldShape(uint16_t mask);

// (word >> shift) & max; 0 for mask 0.
uint16_t readField(Engine& e, int word, uint16_t mask);
// Stores v (as unsigned 16-bit, clamped to the field's maximum); returns the stored value.
uint16_t writeField(Engine& e, int word, uint16_t mask, int32_t value);
// The assignment of control bytes 0x04 and 0x05: suppressed while replaying or resuming (except
// words 15 and 247); with negativeToZero a negative 16-bit value is stored as 0 unless the mask
// is 0xFFFF.
void assignField(Engine& e, int word, uint16_t mask, int32_t value, bool negativeToZero);

// Sets the boot block's return target (one of the kReturnTo… values).
void setReturnTarget(Engine& e, uint16_t target);
// Clears the given bits of word k.
void clearWordBits(Engine& e, int k, uint16_t bits);

bool replayBitSet(Engine& e);
void markBlockSeen(Engine& e, int block);
void markTextRead(Engine& e, bool read);
bool isTextRead(Engine& e);
// The read mark of the current text alone, whatever the skip settings say.
bool textMarkedRead(Engine& e);
bool checkReadForSkip(Engine& e);
void clearReadMarks(Engine& e);

}  // namespace pendrelo
