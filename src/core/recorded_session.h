// The player's ways to save a recorded session for a bug report: the menu item "バグ報告用の
// 記録を保存" (the engine's menu model carries it) and F12. The window host takes both itself, so
// the engine, and with it a replay of the session, never hears of them.
#pragma once
#include <cstdint>

namespace pendrelo {

constexpr int32_t kSaveRecordingCommand = 40301;
constexpr int32_t kSaveRecordingKey = 0x7B;  // F12

}  // namespace pendrelo
