// State owned by the movie subsystem.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace pendrelo {

class CMemStream;

struct MovieState {
  bool comReady = false;       // movieStartup ran
  bool extractToTemp = false;  // the installation's "playfailure": play from temporary copies
  bool moviePlaying = false;   // a movie is open, running or paused
  int movieState = 0;          // 2 running, 1 paused (while moviePlaying)
  int currentMovie = -1;       // saved with the stage; -1 none
  int64_t movieStart = 0;      // start position of the current movie, 100 ns units
  std::string lastTempFile;    // the temporary copy written last, empty when none
  std::string tempFolder;      // the run's folder of temporary copies, empty when none
  // The byte source the host reads the current movie from (shared only so the state can be
  // declared without the class).
  std::shared_ptr<CMemStream> stream;
};

}  // namespace pendrelo
