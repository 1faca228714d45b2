// The game loop: passes that each restart the scenario at the boot block until the player quits.
#pragma once

namespace pendrelo {

struct Engine;

// Runs the initialisation, the passes and the shutdown of the game loop.
void gameLoop(Engine& e);
// The reset every pass begins with.
void perGameReset(Engine& e);

}  // namespace pendrelo
