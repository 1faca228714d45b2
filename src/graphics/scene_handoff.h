// The two ends of a scene change that the stage starts itself (removing every character):
// beginning the preparation in backbuf and carrying the prepared scene onto the screen.
#pragma once

namespace pendrelo {

struct Engine;

// Copies the screen picture into backbuf and sets `preparing`.
void beginScenePreparation(Engine& e);
// Ends the preparation and shows backbuf. The transition, when asked for, is the scene
// changes' business; this hand-off commits the prepared picture as it is.
void carryOutSceneChange(Engine& e, bool withTransition);

}  // namespace pendrelo
