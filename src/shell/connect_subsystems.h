// The composition root: where the subsystems that call each other through hooks are joined.
#pragma once

namespace pendrelo {

struct Engine;

// Installs every hook of every subsystem, once. Start-up calls it before anything runs, and so
// does every test fixture that makes an engine, so a test sees the same wiring as a game.
void connectSubsystems(Engine& e);

}  // namespace pendrelo
