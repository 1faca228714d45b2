// The system-data load and save as start-up and the game loop run them, with their reports.
#include <cstdio>

#include "base/sjis.h"
#include "core/engine.h"
#include "core/reporters.h"
#include "persist/persist.h"
#include "persist/system_data_file.h"
#include "platform/registry.h"

namespace pendrelo {
void placementAndSystemDataLoad(Engine& e, int screenWidth, int screenHeight) {
  // Placement is read from the settings first, whatever state SAVE00.DAT turns out to be in.
  placementLoad(e, screenWidth, screenHeight);
  const SystemDataRead read = systemDataReadFile(e);
  const std::string path = sjis::fromUtf8(systemDataPath(e));
  // A missing file clears the system words and then goes on as a read. An empty file only warns
  // and skips systemDataAfterLoad. A failed read is fatal.
  switch (read.kind) {
    case SystemDataRead::Missing:
      systemDataReset(e);
      break;
    case SystemDataRead::Nothing:
      warning(e, WarningCode::SaveRead, path);
      return;
    case SystemDataRead::ReadError:
      fatalError(e, FatalCode::FileRead, path);
      return;
    case SystemDataRead::Read:
      break;
  }
  systemDataAfterLoad(e);
}

bool systemDataSave(Engine& e) {
  configStore(e);
  const WriteResult written = systemDataWriteFile(e);
  // A failed settings flush is only printed and does not change the result, which reflects
  // SAVE00.DAT alone.
  if (!settingsFlush(e)) {
    std::fprintf(stderr, "pendrelo: the settings could not be written to %s\n",
                 e.st.platform.userHive.file.c_str());
  }
  if (written == WriteResult::Ok) return true;
  const std::string path = sjis::fromUtf8(systemDataPath(e));
  // A file that could not be created is reported with a different warning from one that failed
  // while being written.
  warning(e,
          written == WriteResult::CannotCreate ? WarningCode::SaveCreate : WarningCode::SaveWrite,
          path);
  return false;
}

}  // namespace pendrelo
