// Scenario blocks: loading a block of the scenario archive and finding its labels.
//
// A decoded block: 4 bytes unread, labelTableSize L (u16), codeSize C (u16), 4 bytes unread,
// then L / 4 pairs (labelId, codeOffset) of u16 in ascending codeOffset order, C bytes of
// bytecode, and the string area to the end of the block.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pendrelo {

struct Engine;

constexpr size_t kBlockHeaderSize = 12;
constexpr char kScenarioArchiveName[] = "sall.snl";

// Makes block current (loading it unless it already is) and sets pc := position; 0 on failure.
int enterBlock(Engine& e, int block, uint16_t position);
// Makes `bytes` the current block `number`, laid out as a block loaded from the archive, with
// pc at 0: for running a block that no archive holds (tests, the fuzz target). False, with no
// block current, when the header's sizes do not fit the bytes.
bool installBlock(Engine& e, std::vector<uint8_t> bytes, int number);
// codeOffset of the first pair with this label id, 0 when none; currentLabel := labelId.
uint16_t findLabel(Engine& e, int labelId);
// Whether pc is at a label's codeOffset; moves labelHint and sets currentLabel on a hit.
bool atLabel(Engine& e);

}  // namespace pendrelo
