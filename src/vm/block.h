// Scenario blocks: loading a block of the scenario archive and finding its labels.
#pragma once
#include <cstdint>

namespace pendrelo {

struct Engine;

// Makes block current (loading it unless it already is) and sets pc := position; 0 on failure.
int enterBlock(Engine& e, int block, uint16_t position);
// codeOffset of the first pair with this label id, 0 when none; currentLabel := labelId.
uint16_t findLabel(Engine& e, int labelId);
// Whether pc is at a label's codeOffset; moves labelHint and sets currentLabel on a hit.
bool atLabel(Engine& e);

}  // namespace pendrelo
