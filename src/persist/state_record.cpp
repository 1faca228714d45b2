/*
 * Converts the whole game state to and from one fixed-size little-endian record at fixed offsets.
 * stateCapture zero-fills the record and writes the VM position, call frames, scenario words,
 * sound table, page store, log, shake state and the stage part. stateRecordFault checks the
 * record's indices and ranges against the loaded scenario without touching the game. stateRestore
 * then writes the record back and checks nothing itself, so stateRecordFault must pass first.
 */
#include "persist/state_record.h"

#include <algorithm>
#include <cstring>

#include "base/le_span.h"
#include "core/engine.h"
#include "sound/sound.h"
#include "stage/background.h"
#include "stage/stage_record.h"
#include "text/text_startup.h"
#include "vm/block.h"

namespace pendrelo {
namespace {

// Field offsets of the record; everything not listed is zero.
constexpr size_t kWindow = 4, kCurrentBgm = 6, kBgmLoop = 8, kChannelTable = 12, kPageStore = 382,
                 kLogText = 201086, kLogFlag = 401790, kLogAttributes = 402816, kLogVoice = 406912,
                 kLogWrite = 411008, kQuakeState = 411012;
constexpr size_t kChannelBytes = 16;
constexpr uint16_t kHairBit = 0x0004;
constexpr int kConfigWord = 247;
// The log's flag bytes start right where its kLogSize text lines end.
static_assert(kLogText + kLogSize * kLineBytes == kLogFlag);

void captureSound(Engine& e, std::span<uint8_t> r) {
  const SoundState& s = e.st.sound;
  putI16(r, kCurrentBgm, s.currentBgm);
  putI16(r, kBgmLoop, s.bgmLoop);
  for (size_t c = 0; c < size_t{kChannelCount}; ++c) {
    const ChannelRecord& ch = s.channelTable[c];
    // Each channel takes four 32-bit fields, so channel 2 starts at 12 + 2 × 16 = 44.
    const size_t at = kChannelTable + c * kChannelBytes;
    putI32(r, at, ch.number);
    putI32(r, at + 4, ch.character);
    putI32(r, at + 8, ch.looping);
    putI32(r, at + 12, ch.mode);
  }
}

ChannelRecord savedChannel(std::span<const uint8_t> r, size_t c) {
  const size_t at = kChannelTable + c * kChannelBytes;
  return ChannelRecord{getI32(r, at), getI32(r, at + 4), getI32(r, at + 8), getI32(r, at + 12)};
}

// The music, the looping effects and the background voices that were playing come back (as the
// switches allow); one-shot effects do not. Then the saved table replaces the live one.
void restoreSound(Engine& e, std::span<const uint8_t> r) {
  const Config& config = e.st.persist.config;
  // Everything playing is stopped first, so only what the record names is heard afterwards.
  effectsStop(e);
  backgroundVoicesStop(e);
  const int bgm = getI16(r, kCurrentBgm);
  // A saved music number of -1 means that no music was playing.
  if (bgm != -1) bgmPlay(e, bgm, getI16(r, kBgmLoop), 0);
  for (size_t slot : {size_t{2}, size_t{3}}) {
    const ChannelRecord ch = savedChannel(r, slot);
    // Channels 2 and 3 are replayed only when they were looping and the effect switch is on.
    if (config.se != 0 && ch.looping != 0) soundPlay(e, ch.number, 1, 0, static_cast<int>(slot));
  }
  for (size_t slot : {size_t{4}, size_t{5}, size_t{6}}) {
    const ChannelRecord ch = savedChannel(r, slot);
    if (config.bgv != 0 && ch.number != 0 && ch.number != -1 && ch.mode == 2 &&
        speakerVoiceEnabled(e, ch.character))
      soundPlay(e, ch.number, 1, 0, static_cast<int>(slot));
  }
  // The table is written last, so it ends exactly as saved, whatever the plays above left in it.
  for (size_t c = 0; c < size_t{kChannelCount}; ++c)
    e.st.sound.channelTable[c] = savedChannel(r, c);
}

void captureText(Engine& e, std::span<uint8_t> r) {
  const TextState& t = e.st.text;
  for (size_t k = 0; k < kPageLines; ++k)
    std::memcpy(&r[kPageStore + k * kLineBytes], t.pageStore.lines[k].data(), kLineBytes);
  const LogStore& log = t.log;
  for (size_t k = 0; k < kLogSize; ++k) {
    std::memcpy(&r[kLogText + k * kLineBytes], log.logText[k].data(), kLineBytes);
    r[kLogFlag + k] = log.logFlag[k];
    putI32(r, kLogAttributes + 4 * k, log.logAttributes[k]);
    putI32(r, kLogVoice + 4 * k, log.logVoice[k]);
  }
  putI32(r, kLogWrite, log.log_write);
}

void restoreText(Engine& e, std::span<const uint8_t> r) {
  TextState& t = e.st.text;
  for (size_t k = 0; k < kPageLines; ++k) {
    std::memcpy(t.pageStore.lines[k].data(), &r[kPageStore + k * kLineBytes], kLineBytes);
    // The last byte is forced to 0, so every line ends terminated even if the record's line does
    // not.
    t.pageStore.lines[k][kLineBytes - 1] = 0;
  }
  LogStore& log = t.log;
  // log_write is read before the loop because each entry's logLine depends on it.
  log.log_write = getI32(r, kLogWrite);
  for (size_t k = 0; k < kLogSize; ++k) {
    std::memcpy(log.logText[k].data(), &r[kLogText + k * kLineBytes], kLineBytes);
    log.logText[k][kLineBytes - 1] = 0;
    log.logFlag[k] = r[kLogFlag + k];
    log.logAttributes[k] = getI32(r, kLogAttributes + 4 * k);
    log.logVoice[k] = getI32(r, kLogVoice + 4 * k);
    // Every entry points at its own line again; the one at log_write stays the empty end.
    log.logLine[k] = k != static_cast<size_t>(log.log_write);
  }
}

bool frameFault(Engine& e, std::span<const uint8_t> r, std::string& why) {
  int depth = getI16(r, kRecordFrameDepth);
  // The depth must fit the frame slots, so it must be in 0 … kFrameSlots − 1.
  if (depth < 0 || depth >= kFrameSlots) {
    why = "call depth " + std::to_string(depth) + " out of range";
    return true;
  }
  for (int f = 0; f < depth; ++f) {
    int block = getI16(r, kRecordFrameBlocks + 2 * static_cast<size_t>(f));
    int label = getI16(r, kRecordFrameReturnLabels + 2 * static_cast<size_t>(f));
    // Only the first depth frames are checked. A frame with block -1 is accepted as it is; any
    // other frame must name a label that its block has, -1 included.
    if (block == -1 || (label != -1 && blockHasLabel(e, block, label)) ||
        (label == -1 && blockHasLabel(e, block, -1)))
      continue;
    why = "call frame " + std::to_string(f) + " returns to block " + std::to_string(block) +
          " label " + std::to_string(label) + ", which the scenario lacks";
    return true;
  }
  return false;
}

}  // namespace

void stateCapture(Engine& e, std::vector<uint8_t>& record) {
  record.assign(kStateRecordBytes, 0);
  std::span<uint8_t> r(record);
  const VmState& vm = e.st.vm;
  putI16(r, kRecordBlock, vm.currentScenario);
  putI16(r, kRecordLabel, vm.currentLabel);
  putI16(r, kWindow, e.st.stage.sceneWindow);
  captureSound(e, r);
  for (size_t f = 0; f < kFrameSlots; ++f) {
    putI16(r, kRecordFrameReturnLabels + 2 * f, vm.frameReturnLabel[f]);
    putI16(r, kRecordFrameBlocks + 2 * f, vm.frameBlock[f]);
  }
  putI16(r, kRecordFrameDepth, vm.frameDepth);
  for (size_t k = 0; k < kGameWordCount; ++k) putI16(r, kRecordWords + 2 * k, vm.scenarioWords[k]);
  captureText(e, r);
  putI32(r, kQuakeState, e.st.shell.quakeState);
  stageCapture(e, r.subspan(kStageRecordOffset, kStageRecordBytes));
}

std::string stateRecordFault(Engine& e, std::span<const uint8_t> r) {
  // The checks run in order and the first failure is the answer, so a record with several faults
  // reports only the earliest.
  if (r.size() < kStateRecordBytes) return "the record is short";
  const int block = getI16(r, kRecordBlock), label = getI16(r, kRecordLabel);
  if (!blockHasLabel(e, block, label))
    return "block " + std::to_string(block) + " label " + std::to_string(label) +
           " is not in the scenario";
  const int window = getI16(r, kWindow);
  if (window < 0 || window >= kWindowCount) return "message window out of range";
  std::string why;
  if (frameFault(e, r, why)) return why;
  const int32_t logWrite = getI32(r, kLogWrite);
  if (logWrite < 0 || logWrite >= kLogSize) return "log position out of range";
  const int32_t quake = getI32(r, kQuakeState);
  if (quake < 0 || quake > 3) return "screen shake state out of range";
  return stageRecordFault(r.subspan(kStageRecordOffset, kStageRecordBytes));
}

void stateRestore(Engine& e, std::span<const uint8_t> r) {
  VmState& vm = e.st.vm;
  for (size_t f = 0; f < kFrameSlots; ++f) {
    vm.frameReturnLabel[f] = getI16(r, kRecordFrameReturnLabels + 2 * f);
    vm.frameBlock[f] = getI16(r, kRecordFrameBlocks + 2 * f);
  }
  vm.frameDepth = getI16(r, kRecordFrameDepth);
  vm.labelHint = 1;
  vm.currentLabel = getI16(r, kRecordLabel);
  e.st.stage.sceneWindow = getI16(r, kWindow);
  // The label is kept aside before enterBlock, and the pc is looked up from it only after the
  // block has been entered.
  const int16_t label = vm.currentLabel;
  enterBlock(e, getI16(r, kRecordBlock), 0);
  for (size_t k = 0; k < kGameWordCount; ++k)
    vm.scenarioWords[k] = static_cast<uint16_t>(getI16(r, kRecordWords + 2 * k));
  // The hair bit of word 247 follows the live setting, not the record: with hair on, 0x0004 is
  // set, and with it off the bit is cleared.
  uint16_t& config = vm.scenarioWords[kConfigWord];
  config =
      static_cast<uint16_t>(e.st.persist.config.hair != 0 ? config | kHairBit : config & ~kHairBit);
  vm.pc = findLabel(e, label);
  // The current stage and the page counters are reset before the saved text and stage are put in.
  releaseStage(e);
  textResetPageCounters(e);
  restoreText(e, r);
  e.st.shell.quakeState = getI32(r, kQuakeState);
  const auto stage = r.subspan(kStageRecordOffset, kStageRecordBytes);
  // The stage part takes up the record's tail, from kStageRecordOffset to the end.
  stageRestore(e, stage);
  // Leaving the extras menus for a record of block 48 or above joins with the menus.
  restoreSound(e, r);
  restoreSavedWindows(e, stage);
}

}  // namespace pendrelo
