// State owned by the platform services: the installation entry and the folders.
#pragma once
#include <string>

namespace pendrelo {

struct PlatformState {
  std::string installFolder;    // where the scenario, music, movie and help archives lie
  std::string secondaryFolder;  // the data folder of the other archives
  int installType = 0;
  std::string saveFolder;
};

}  // namespace pendrelo
