// String literals of the scenario language: UTF-8 in the source, Shift-JIS in the block.
// Escapes: \" \\ \n \t and \xNN (one raw byte, for bytes that have no UTF-8 form).
#pragma once
#include <string>
#include <string_view>

namespace pendrelo {

// The literal (with quotes) that stands for these Shift-JIS bytes exactly.
std::string quoteSjis(std::string_view sjis);
// The Shift-JIS bytes of a literal's contents (without the quotes); false with a reason on a
// bad escape or text that Shift-JIS cannot hold.
bool unquoteToSjis(std::string_view body, std::string& out, std::string& error);

}  // namespace pendrelo
