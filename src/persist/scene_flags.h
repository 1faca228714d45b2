// Scene flags 0 … 255: bit (f mod 16) of scenario word 216 + f / 16.
#pragma once

namespace pendrelo {

struct Engine;

constexpr int kSceneFlagCount = 256;

bool sceneFlagSet(const Engine& e, int flag);
// Opcode 91's work: sets the flag (a number outside 0 … 255 is reported and sets nothing),
// switches the choices' hint to its second kind at the first late scene, ends a scene replayed
// from the scene-mode menu and sets the boot block's return target.
void setSceneFlag(Engine& e, int flag);

}  // namespace pendrelo
