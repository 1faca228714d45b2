// State owned by the platform services: the settings store, the installation entry and the
// folders. Folders are native (UTF-8) paths.
#pragma once
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/settings_hive.h"

namespace pendrelo {

struct PlatformState {
  std::string installFolder;  // where the scenario, music, movie and help archives lie; ends in '/'
  std::string secondaryFolder;  // the data folder of the other archives; ends in '/'
  int installType = -1;         // 0, 1 or 2; -1 while no entry has been read
  std::string saveFolder;       // .../QUOR/Sorvane, without a trailing '/'

  Hive machineHive;  // the installer's values and the installation entry (never written)
  Hive userHive;     // the player's settings

  std::vector<std::string> opened;  // what was handed to the desktop's opener, in order

  WriteFault writeFault;  // tests make the engine's player-file writes fail here
};

}  // namespace pendrelo
