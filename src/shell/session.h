// The desktop session going away (locked, disconnected) and coming back: the game holds still
// and silent meanwhile.
#pragma once
#include <cstdint>

namespace pendrelo {

struct Engine;

// Session codes of host::MsgKind::Session.
constexpr int32_t kSessionConnect = 1, kSessionDisconnect = 2, kSessionLock = 7, kSessionUnlock = 8;

// One session change; locks and disconnects nest, and only the first and the last count.
void sessionChange(Engine& e, int32_t code);

}  // namespace pendrelo
