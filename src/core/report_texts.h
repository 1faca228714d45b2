// The texts of the engine's own messages (UTF-8 here; the reporters convert them to Shift-JIS).
#pragma once
#include <string_view>

namespace pendrelo::texts {

// Indexed by code; an empty entry is a code that has no text.
std::string_view fatal(int code);
std::string_view warning(int code);
std::string_view confirmation(int code);
std::string_view notice(int code);

inline constexpr std::string_view kCaption = "Sorvane";
inline constexpr std::string_view kWarningCaption = "Sorvane　警告";
inline constexpr std::string_view kFatalEnding = "\n強制終了します。";
inline constexpr std::string_view kNoMmx = "ＣＰＵの機能が基準を満たしません。\n起動を中止します。";
// Inserted into codes 6 and 8 and notice 0 when the installed version is above 1.0.
inline constexpr std::string_view kNewVersion = "新しいバージョンの";

}  // namespace pendrelo::texts
