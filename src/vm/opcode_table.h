// The command table: for every opcode its name, its operand kinds and its handler. The
// dispatcher, the assembler, the disassembler and `pendrelo-tool opcodes` all read it.
//
// The rule: a subsystem's commands live in its own folder (text/text_commands.cpp,
// stage/stage_commands.cpp, input/input_commands.cpp, …) and are declared here; the table only
// names them. vm/commands.cpp keeps only the interpreter's own commands (queries, random, read
// marks, the scene title, the system screens).
// A new subsystem adds a `<subsystem>/<subsystem>_commands.cpp`, a block of declarations below
// and its names in the table.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "vm/vm_state.h"

namespace pendrelo {

// Only declared, so handler signatures can take an Engine by reference without this header
// including the engine.
struct Engine;

// Operand kinds, one letter each in OpcodeInfo::operands:
//   'E' an expression (signed 16-bit), 'S' a 16-bit offset into the string area,
//   'W' a raw 16-bit word.
constexpr int kMaxOperands = 11;

// The decoded operands of one command, filled in the order of the entry's operand letters and
// handed to its handler.
struct Operands {
  // Value-initialised, so every slot starts at zero; room for kMaxOperands values, which caps how
  // many letters an operand string can usefully have.
  std::array<int32_t, kMaxOperands> v{};
  // How many slots of v the decoder filled; slots at or past count keep whatever they held.
  int count = 0;
  // Unchecked indexing into v through std::array's operator[], so i must lie in 0 to kMaxOperands
  // - 1.
  int32_t operator[](int i) const { return v[static_cast<size_t>(i)]; }
};

using CommandHandler = int32_t (*)(Engine& e, const Operands& ops);

// One table row, indexed by opcode byte, shared by the dispatcher, the assembler, the disassembler
// and the tool listing.
struct OpcodeInfo {
  const char* name;
  // One letter per operand, read left to right; "EES" means two expressions and then a string-area
  // offset, filling ops[0] to ops[2].
  const char* operands;    // e.g. "EES"
  // Even with no handler, the operands listed here are still read, so the bytecode stays aligned
  // for the next command.
  CommandHandler handler;  // nullptr: its subsystem is not built yet (operands are consumed)
};

// All 257 entries; entry 256 is the invalid-command handler that no opcode byte reaches.
const std::array<OpcodeInfo, kOpcodeCount>& opcodeTable();
// The opcode with this name, or -1.
int opcodeByName(std::string_view name);

// The interpreter's own commands (vm/commands.cpp).
int32_t cmdConsumeOnly(Engine& e, const Operands& ops);
// The handler of entry 256, the row that no opcode byte selects; every declaration here must match
// CommandHandler exactly so the table can store its address.
int32_t cmdInvalid(Engine& e, const Operands& ops);
int32_t cmdQuery(Engine& e, const Operands& ops);
int32_t cmdRandom(Engine& e, const Operands& ops);
int32_t cmdSceneTitle(Engine& e, const Operands& ops);
int32_t cmdOpenSaveScreen(Engine& e, const Operands& ops);
int32_t cmdClearReadMarks(Engine& e, const Operands& ops);

// Sound commands (sound/sound_commands.cpp).
int32_t cmdBgmPlay(Engine& e, const Operands& ops);
int32_t cmdBgmOnce(Engine& e, const Operands& ops);
int32_t cmdBgmStop(Engine& e, const Operands& ops);
int32_t cmdBgmWait(Engine& e, const Operands& ops);
int32_t cmdSoundPlay(Engine& e, const Operands& ops);
int32_t cmdSoundStop(Engine& e, const Operands& ops);
int32_t cmdEffectPlay(Engine& e, const Operands& ops);
int32_t cmdEffectStop(Engine& e, const Operands& ops);
int32_t cmdVoice(Engine& e, const Operands& ops);
int32_t cmdBackgroundVoicePlay(Engine& e, const Operands& ops);
int32_t cmdBackgroundVoiceStop(Engine& e, const Operands& ops);
int32_t cmdConfigSample(Engine& e, const Operands& ops);
int32_t cmdConfigToWords(Engine& e, const Operands& ops);
int32_t cmdConfigFromWords(Engine& e, const Operands& ops);
int32_t cmdConfigBegin(Engine& e, const Operands& ops);
int32_t cmdConfigEnd(Engine& e, const Operands& ops);
int32_t cmdSetVolume(Engine& e, const Operands& ops);

// Message commands (text/text_commands.cpp).
int32_t cmdAppendText(Engine& e, const Operands& ops);
int32_t cmdAppendLine(Engine& e, const Operands& ops);
int32_t cmdAppendChosen(Engine& e, const Operands& ops);
int32_t cmdAppendKind2(Engine& e, const Operands& ops);
int32_t cmdShowNoWait(Engine& e, const Operands& ops);
int32_t cmdShowInstant(Engine& e, const Operands& ops);
int32_t cmdRecordSilently(Engine& e, const Operands& ops);
int32_t cmdHideWindow(Engine& e, const Operands& ops);
int32_t cmdChangeWindow(Engine& e, const Operands& ops);
int32_t cmdSelectWindow(Engine& e, const Operands& ops);
int32_t cmdClearPage(Engine& e, const Operands& ops);

// Save-data commands (persist/save_commands.cpp).
int32_t cmdSlotList(Engine& e, const Operands& ops);
int32_t cmdSlotLoad(Engine& e, const Operands& ops);
int32_t cmdSlotSave(Engine& e, const Operands& ops);
int32_t cmdSlotThumbnail(Engine& e, const Operands& ops);
int32_t cmdAllowSaveLoad(Engine& e, const Operands& ops);
int32_t cmdNewGame(Engine& e, const Operands& ops);
// Background, overlay and filter commands (stage/stage_commands.cpp).
int32_t cmdBackground(Engine& e, const Operands& ops);
int32_t cmdBgSkipAll(Engine& e, const Operands& ops);
int32_t cmdBgSum(Engine& e, const Operands& ops);
int32_t cmdBgOffset(Engine& e, const Operands& ops);
int32_t cmdBackgroundHair(Engine& e, const Operands& ops);
int32_t cmdBackgroundAt(Engine& e, const Operands& ops);
int32_t cmdEventScreen(Engine& e, const Operands& ops);
int32_t cmdBgClear(Engine& e, const Operands& ops);
int32_t cmdBgFill(Engine& e, const Operands& ops);
int32_t cmdClearStage(Engine& e, const Operands& ops);
int32_t cmdOverlayShow(Engine& e, const Operands& ops);
int32_t cmdOverlayHide(Engine& e, const Operands& ops);
int32_t cmdOverlayMode(Engine& e, const Operands& ops);
int32_t cmdFilterGrey(Engine& e, const Operands& ops);
int32_t cmdFilterScreen(Engine& e, const Operands& ops);
int32_t cmdFilterInverse(Engine& e, const Operands& ops);
int32_t cmdWindowRefresh(Engine& e, const Operands& ops);

// Character commands (stage/character_commands.cpp).
int32_t cmdLayerAtCode(Engine& e, const Operands& ops);
int32_t cmdLayerBlurIn(Engine& e, const Operands& ops);
int32_t cmdLayerKeep(Engine& e, const Operands& ops);
int32_t cmdLayerXY(Engine& e, const Operands& ops);
int32_t cmdLayerXYOpaque(Engine& e, const Operands& ops);
int32_t cmdLayerHair(Engine& e, const Operands& ops);
int32_t cmdLayerXYQuiet(Engine& e, const Operands& ops);
int32_t cmdLayerStamp(Engine& e, const Operands& ops);
int32_t cmdLayerKeepXY(Engine& e, const Operands& ops);
int32_t cmdLayerDeferred(Engine& e, const Operands& ops);
int32_t cmdLayerOffset(Engine& e, const Operands& ops);
int32_t cmdLayerHint(Engine& e, const Operands& ops);
int32_t cmdLayerCodeOffset(Engine& e, const Operands& ops);
int32_t cmdLayerKeepOffset(Engine& e, const Operands& ops);
int32_t cmdLayerLastKey(Engine& e, const Operands& ops);
int32_t cmdLayerMoveX(Engine& e, const Operands& ops);
int32_t cmdMoveTo(Engine& e, const Operands& ops);
int32_t cmdMoveBy(Engine& e, const Operands& ops);
int32_t cmdLayerBounce(Engine& e, const Operands& ops);
int32_t cmdLayerRemove(Engine& e, const Operands& ops);
int32_t cmdLayerFlash(Engine& e, const Operands& ops);
int32_t cmdStageTint(Engine& e, const Operands& ops);
int32_t cmdFlashScreen(Engine& e, const Operands& ops);

// Scene preparation, transitions, the shake and the quake (stage/scene_change_commands.cpp).
int32_t cmdPrepare(Engine& e, const Operands& ops);
int32_t cmdApply(Engine& e, const Operands& ops);
int32_t cmdFadeOutBlack(Engine& e, const Operands& ops);
int32_t cmdFadeOutWhite(Engine& e, const Operands& ops);
int32_t cmdFadeOutHalfBlack(Engine& e, const Operands& ops);
int32_t cmdFadeOutHalfWhite(Engine& e, const Operands& ops);
int32_t cmdFadeOutColour(Engine& e, const Operands& ops);
int32_t cmdFadeIn(Engine& e, const Operands& ops);
int32_t cmdFadeInHalf(Engine& e, const Operands& ops);
int32_t cmdTileOut(Engine& e, const Operands& ops);
int32_t cmdTileIn(Engine& e, const Operands& ops);
int32_t cmdCircleOut(Engine& e, const Operands& ops);
int32_t cmdCircleIn(Engine& e, const Operands& ops);
int32_t cmdGradientOut(Engine& e, const Operands& ops);
int32_t cmdGradientIn(Engine& e, const Operands& ops);
int32_t cmdSoftOut(Engine& e, const Operands& ops);
int32_t cmdSoftIn(Engine& e, const Operands& ops);
int32_t cmdRuleIn(Engine& e, const Operands& ops);
int32_t cmdStripeOut(Engine& e, const Operands& ops);
int32_t cmdStripeIn(Engine& e, const Operands& ops);
int32_t cmdRaggedOut(Engine& e, const Operands& ops);
int32_t cmdRaggedOutWhite(Engine& e, const Operands& ops);
int32_t cmdRaggedIn(Engine& e, const Operands& ops);
int32_t cmdPatternOut(Engine& e, const Operands& ops);
int32_t cmdPatternIn(Engine& e, const Operands& ops);
int32_t cmdBoxOut(Engine& e, const Operands& ops);
int32_t cmdBoxIn(Engine& e, const Operands& ops);
int32_t cmdTileGridOut(Engine& e, const Operands& ops);
int32_t cmdTileGridOutWhite(Engine& e, const Operands& ops);
int32_t cmdTileGridIn(Engine& e, const Operands& ops);
int32_t cmdRotateOut(Engine& e, const Operands& ops);
int32_t cmdRotateIn(Engine& e, const Operands& ops);
int32_t cmdZoomIn(Engine& e, const Operands& ops);
int32_t cmdBlurOut(Engine& e, const Operands& ops);
int32_t cmdBlurIn(Engine& e, const Operands& ops);
int32_t cmdSlideOut(Engine& e, const Operands& ops);
int32_t cmdSlideIn(Engine& e, const Operands& ops);
int32_t cmdShake(Engine& e, const Operands& ops);
int32_t cmdShakeLong(Engine& e, const Operands& ops);
int32_t cmdShakeStep(Engine& e, const Operands& ops);
int32_t cmdQuakeStart(Engine& e, const Operands& ops);
int32_t cmdQuakeStop(Engine& e, const Operands& ops);

// Movie commands (movie/movie_commands.cpp).
int32_t cmdMovie(Engine& e, const Operands& ops);
int32_t cmdMovieFile(Engine& e, const Operands& ops);

// Waits, choices, selections, skip control and screen buttons (input/input_commands.cpp).
int32_t cmdChoice(Engine& e, const Operands& ops);
int32_t cmdChoiceHint(Engine& e, const Operands& ops);
int32_t cmdButtons(Engine& e, const Operands& ops);
int32_t cmdButtonsHint(Engine& e, const Operands& ops);
int32_t cmdQuitConfirm(Engine& e, const Operands& ops);
int32_t cmdClickWait(Engine& e, const Operands& ops);
int32_t cmdClickWaitArrows(Engine& e, const Operands& ops);
int32_t cmdWaitKeysReleased(Engine& e, const Operands& ops);
int32_t cmdWait(Engine& e, const Operands& ops);
int32_t cmdWaitClick(Engine& e, const Operands& ops);
int32_t cmdStampTime(Engine& e, const Operands& ops);
int32_t cmdWaitSince(Engine& e, const Operands& ops);
int32_t cmdWaitVoice(Engine& e, const Operands& ops);
int32_t cmdBgmForget(Engine& e, const Operands& ops);
int32_t cmdHideChoices(Engine& e, const Operands& ops);
int32_t cmdSystemButtonsMode(Engine& e, const Operands& ops);
int32_t cmdFastForwardStop(Engine& e, const Operands& ops);
int32_t cmdButton(Engine& e, const Operands& ops);
int32_t cmdButtonNoPress(Engine& e, const Operands& ops);
int32_t cmdButtonPictureOnly(Engine& e, const Operands& ops);
int32_t cmdSlider(Engine& e, const Operands& ops);
int32_t cmdButtonLabel(Engine& e, const Operands& ops);
int32_t cmdButtonHintOnly(Engine& e, const Operands& ops);
int32_t cmdButtonAlways(Engine& e, const Operands& ops);
int32_t cmdButtonThumbnail(Engine& e, const Operands& ops);
int32_t cmdButtonMarker(Engine& e, const Operands& ops);
int32_t cmdSliderValue(Engine& e, const Operands& ops);
int32_t cmdVolumeSlider(Engine& e, const Operands& ops);
int32_t cmdMessageBox(Engine& e, const Operands& ops);

// Animation channels (anim/anim_commands.cpp).
int32_t cmdAnimStart(Engine& e, const Operands& ops);
int32_t cmdAnimStartAlt(Engine& e, const Operands& ops);
int32_t cmdAnimRewind(Engine& e, const Operands& ops);
int32_t cmdAnimStopAtEnd(Engine& e, const Operands& ops);
int32_t cmdAnimStop(Engine& e, const Operands& ops);
int32_t cmdAnimPlayOnce(Engine& e, const Operands& ops);
int32_t cmdAnimClear(Engine& e, const Operands& ops);

// Scene flags (persist/scene_flags.cpp).
int32_t cmdSceneFlag(Engine& e, const Operands& ops);

// These three have no subsystem heading of their own; the table names them like any other handler.
int32_t cmdShow(Engine& e, const Operands& ops);
int32_t cmdShowOnPage(Engine& e, const Operands& ops);
int32_t cmdShowShake(Engine& e, const Operands& ops);

// Scrolling displays and the mosaic and noise effects (stage/effect_commands.cpp).
int32_t cmdScroll(Engine& e, const Operands& ops);
int32_t cmdScrollFull(Engine& e, const Operands& ops);
int32_t cmdScrollRect(Engine& e, const Operands& ops);
int32_t cmdScrollModal(Engine& e, const Operands& ops);
int32_t cmdScrollSimple(Engine& e, const Operands& ops);
int32_t cmdScrollOver(Engine& e, const Operands& ops);
int32_t cmdScrollContinue(Engine& e, const Operands& ops);
int32_t cmdMosaicPrepare(Engine& e, const Operands& ops);
int32_t cmdMosaicPrepareLate(Engine& e, const Operands& ops);
int32_t cmdMosaicPrepareAll(Engine& e, const Operands& ops);
int32_t cmdMosaicPlay(Engine& e, const Operands& ops);
int32_t cmdNoisePrepare(Engine& e, const Operands& ops);
int32_t cmdNoisePrepareSeries(Engine& e, const Operands& ops);
int32_t cmdNoiseFrame(Engine& e, const Operands& ops);
int32_t cmdNoisePlay(Engine& e, const Operands& ops);
int32_t cmdNoisePlayIn(Engine& e, const Operands& ops);

// shell/menu_commands.cpp: the inserted menu items and the demo sections.
int32_t cmdMenuMode(Engine& e, const Operands& ops);
int32_t cmdMenuInsert(Engine& e, const Operands& ops);
int32_t cmdMenuDelete(Engine& e, const Operands& ops);
int32_t cmdDemoBegin(Engine& e, const Operands& ops);
int32_t cmdDemoEnd(Engine& e, const Operands& ops);

// platform/platform_commands.cpp: the player-name entry and opening an address.
int32_t cmdNameEntry(Engine& e, const Operands& ops);
int32_t cmdOpenAddress(Engine& e, const Operands& ops);

}  // namespace pendrelo
