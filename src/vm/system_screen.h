// The save, load and configuration screens: scenario blocks 2, 3 and 4 entered as a call.
#pragma once

namespace pendrelo {

struct Engine;

constexpr int kLoadScreenBlock = 2;
constexpr int kSaveScreenBlock = 3;
constexpr int kConfigScreenBlock = 4;

// Opens system screen block 2, 3 or 4 over the running scenario; 1 when the block changed.
int openSystemScreen(Engine& e, int screen);
// The return (0x0D) through a system-screen frame whose block is frameBlock.
void returnFromSystemScreen(Engine& e, int frameBlock, int frameTextPosition);

}  // namespace pendrelo
