// Connects the input subsystem's hooks to the text and stage subsystems: the pending lines that
// choices and buttons take, the pictures they are drawn from and the faces of their texts.
#pragma once

namespace pendrelo {

struct Engine;

void wireInputHooks(Engine& e);

}  // namespace pendrelo
