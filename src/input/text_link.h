// Connects the waits and the choice box to the message windows, the pending lines and the text
// drawing, and gives the typing loop its click wait and typing delay.
#pragma once

namespace pendrelo {

struct Engine;

void installTextLink(Engine& e);

}  // namespace pendrelo
