/*
 * Start-up sequence of the platform layer: load the settings hives, prepare the save folder, then
 * set up the installation. Each failing step prints a line on stderr, the last also shows a
 * warning, and the result is false.
 */
#include <cstdio>

#include "core/engine.h"
#include "core/reporters.h"
#include "persist/persist.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/registry.h"

namespace pendrelo {
bool platformStartup(Engine& e) {
  // Settings are loaded first so the later steps can read values from both hives.
  settingsLoad(e);
  if (!saveFolderPrepare(e)) {
    std::fprintf(stderr,
                 "pendrelo: no documents folder for the saves (set HOME, or use --home DIR)\n");
    return false;
  }
  // The warning is shown only when installation setup fails.
  if (installationSetup(e)) return true;
  warning(e, WarningCode::NotInstalled);
  std::fprintf(stderr,
               "pendrelo: the game is not installed here; start it with --game DIR, where DIR is "
               "the folder that holds sall.snl\n");
  return false;
}

}  // namespace pendrelo
