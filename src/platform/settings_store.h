// The settings store: the machine hive (the installer's values and the installation entry) and
// the user hive (the player's settings), each kept in memory and read from / written to one
// export file. Where the files lie:
//   --home DIR:            DIR/config/user.reg and DIR/config/machine.reg
//   otherwise:             $XDG_CONFIG_HOME/QUOR/Pendrelo/user.reg (default ~/.config/...)
//                          and kSystemMachineHive
//   --machine-settings F:  F is the machine hive in either case.
// A missing file is an empty hive. The engine never writes the machine hive.
#pragma once
#include <string>

#include "platform/atomic_file.h"
#include "platform/reg_format.h"
#include "platform/settings_hive.h"

namespace pendrelo {

struct RunOptions;

constexpr const char* kSystemMachineHive = "/etc/xdg/QUOR/Pendrelo/machine.reg";

struct HiveFiles {
  std::string user;  // empty when no folder for it is known: the hive lives in memory only
  std::string machine;
};

HiveFiles hiveFiles(const RunOptions& options);

// Reads a hive from its file. A missing file gives an empty hive. A file that exists but cannot
// be read, or is not an export, also gives an empty hive that is never written back (so the
// player's file is not replaced by defaults); a line on stderr says why.
void hiveLoad(Hive& hive, const std::string& file, HiveRoot root);

// Writes the hive to its file when it changed (creating the folder); false on a failed write,
// which leaves the previous file as it was and the hive marked changed.
bool hiveFlush(Hive& hive, HiveRoot root, const WriteFault* fault = nullptr);

}  // namespace pendrelo
