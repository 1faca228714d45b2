// The scenario's animation commands: load and start, rewind, stop at the end, stop, play
// through once, and the command that only empties the draw lists.
#include "anim/anim.h"
#include "core/engine.h"
#include "stage/command_guards.h"
#include "vm/opcode_table.h"

namespace pendrelo {

namespace {

int32_t loadAndStart(Engine& e, int channel, int number, int alternative) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  if (animLoad(e, number, channel, 0, alternative)) animStart(e, channel);
  return 1;
}

template <void (*Action)(Engine&, int)>
int32_t onChannel(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  Action(e, ops[0]);
  return 1;
}

}  // namespace

int32_t cmdAnimStart(Engine& e, const Operands& ops) {
  return loadAndStart(e, ops[0], ops[1], -1);
}

int32_t cmdAnimStartAlt(Engine& e, const Operands& ops) {
  return loadAndStart(e, ops[0], ops[1], ops[2]);
}

int32_t cmdAnimRewind(Engine& e, const Operands& ops) {
  return onChannel<animStart>(e, ops);
}

int32_t cmdAnimStopAtEnd(Engine& e, const Operands& ops) {
  return onChannel<animStopAtEnd>(e, ops);
}

int32_t cmdAnimStop(Engine& e, const Operands& ops) {
  return onChannel<animStop>(e, ops);
}

int32_t cmdAnimPlayOnce(Engine& e, const Operands& ops) {
  return onChannel<animPlayOnce>(e, ops);
}

int32_t cmdAnimClear(Engine& e, const Operands&) {
  animClearDrawLists(e);
  return 1;
}

}  // namespace pendrelo
