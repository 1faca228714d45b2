// Scene flags: one bit per scene the player has reached, in the system words that SAVE00.DAT
// keeps. Setting one is also the engine's sign that a scene has ended: a scene replayed from the
// scene-mode menu goes back there.
#include "persist/scene_flags.h"

#include "base/sjis.h"
#include "core/engine.h"
#include "core/reporters.h"
#include "graphics/transition.h"
#include "stage/background.h"
#include "stage/command_guards.h"
#include "text/message_window.h"
#include "vm/opcode_table.h"
#include "vm/words.h"

namespace pendrelo {

namespace {

constexpr int kFlagWordFirst = 216;
constexpr int kHintWord = 224;  // flag 142: bit 14 of word 224
constexpr uint16_t kHintBit = 0x4000;
constexpr int kLateScenesWord = 226;  // flags 160 … 175
constexpr int kFirstLateFlag = 160;
constexpr int kSecondHintKind = 2;
constexpr int kPlayThroughWord = 15;

bool hintUnlockPending(const Engine& e) {
  const auto& w = e.st.vm.scenarioWords;
  return (w[kHintWord] & kHintBit) == 0 && w[kLateScenesWord] == 0;
}

// The replayed scene fades to black, the stage is cleared and the interpreter leaves it.
void endReplayedScene(Engine& e) {
  windowRefresh(e, true);
  fadeOut(e, 1, false, 0);
  fillBackground(e, 0, 0, host::kPictureWidth, host::kPictureHeight, 0);
  fadeIn(e, 0, false);
  e.st.vm.stopRequest = true;
}

}  // namespace

bool sceneFlagSet(const Engine& e, int flag) {
  if (flag < 0 || flag >= kSceneFlagCount) return false;
  return (e.st.vm.scenarioWords[static_cast<size_t>(kFlagWordFirst + flag / 16)] &
          (1u << (flag % 16))) != 0;
}

void setSceneFlag(Engine& e, int flag) {
  // Flags -1 … -15 divide to word 216 too; refused by their sign, they cannot mark scene 15
  // (their low bits) as reached.
  const int q = flag / 16;
  const bool valid = flag >= 0 && q <= 15;
  if (!valid) uncaptionedText(e, sjis::fromUtf8("シーンフラグエラー"));
  if (flag >= kFirstLateFlag && hintUnlockPending(e)) e.st.persist.config.hint = kSecondHintKind;
  if (valid) e.st.vm.scenarioWords[static_cast<size_t>(kFlagWordFirst + q)] |= 1u << (flag & 15);
  if (e.st.vm.extrasMode != 0 && !e.st.vm.menuMode) endReplayedScene(e);
  writeField(e, kPlayThroughWord, 0x0001, 0);
  setReturnTarget(e, flag >= kFirstLateFlag ? kReturnToSceneMenu : kReturnAfterReplay);
}

int32_t cmdSceneFlag(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  setSceneFlag(e, ops[0]);
  return 1;
}

}  // namespace pendrelo
