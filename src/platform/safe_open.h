// Opening a web address or a file for the player (help contents, the maker's pages, the
// scenario's links) without letting the text decide anything else: only http and https
// addresses, and files that lie inside the installation folder once every link is resolved.
#pragma once
#include <string>
#include <string_view>

#include "core/report_codes.h"

namespace pendrelo {

struct Engine;

enum class OpenCheck { Address, File, Refused };

// Decides what `target` (UTF-8) is. A relative file is taken inside installFolder; a file
// must exist, contain no ".." part and resolve (links followed) to a path inside the resolved
// installation folder. `resolved` receives what is handed to the opener.
OpenCheck checkOpenTarget(std::string_view installFolder, std::string_view target,
                          std::string& resolved);
// Checks and opens a UTF-8 target; a refusal or a failed opener shows onFailure. What was
// handed over is kept in PlatformState::opened (the dump lists it).
bool openChecked(Engine& e, std::string_view utf8Target, NoticeCode onFailure);
// Checks and opens a Shift-JIS target; a refusal or a failed opener is notice 5. True when
// it was handed to the opener.
bool openForPlayer(Engine& e, std::string_view target);

}  // namespace pendrelo
