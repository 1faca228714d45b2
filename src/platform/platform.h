// Platform services as start-up calls them. The typed settings access is platform/registry.h,
// the folders platform/folders.h.
#pragma once

namespace pendrelo {

struct Engine;

// Start-up's installation step: reads the settings hives, prepares the save folder and
// chooses the installation (installFolder, secondaryFolder, installType, saveFolder). When
// there is no installation the player sees warning 1 and stderr names --game; false then, and
// start-up stops. False also when there is no documents folder (said on stderr).
bool platformStartup(Engine& e);

}  // namespace pendrelo
