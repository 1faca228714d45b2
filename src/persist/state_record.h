// The whole game state as one 443,664-byte record: what a save slot holds and what a system
// screen keeps while it runs. Written and read field by field, little-endian.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "persist/save_page.h"

namespace pendrelo {

struct Engine;

constexpr uint32_t kStageRecordOffset = 411016;
constexpr uint32_t kStageRecordBytes = 32648;
static_assert(kStageRecordOffset + kStageRecordBytes == kStateRecordBytes);

// Record offsets that readers outside the codec need (the save-info tool, tests).
constexpr uint32_t kRecordBlock = 0;
constexpr uint32_t kRecordLabel = 2;
constexpr uint32_t kRecordFrameReturnLabels = 140;
constexpr uint32_t kRecordFrameBlocks = 160;
constexpr uint32_t kRecordFrameDepth = 180;
constexpr uint32_t kRecordWords = 182;

// Clears the record and fills it from the live state.
void stateCapture(Engine& e, std::vector<uint8_t>& record);

// Why the record cannot be restored (a block, label, depth, index or number out of range), or
// empty when it can. Checked before anything of the game is changed, so a refused record leaves
// the game as it was.
std::string stateRecordFault(Engine& e, std::span<const uint8_t> record);

// Puts a checked record back into the live state: call stack, block, words, page store and
// log, the stage, the sound requests and the message windows.
void stateRestore(Engine& e, std::span<const uint8_t> record);

}  // namespace pendrelo
