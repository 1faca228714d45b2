// The two ends of a scene change that the stage starts itself (removing every character):
// beginning the preparation in backbuf and carrying the prepared scene onto the screen.
#pragma once

namespace pendrelo {

struct Engine;

// Copies the screen picture into backbuf and sets `preparing`.
void beginScenePreparation(Engine& e);
// Ends the preparation and shows backbuf: with a transition as the shortest crossfade, else by
// the plain commit.
void carryOutSceneChange(Engine& e, bool withTransition);

}  // namespace pendrelo
