#include "base/sjis.h"
#include "engine.h"
#include "persist/persist.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

namespace pendrelo {

bool saveFolderPrepare(Engine& e) {
  const std::string documents = documentsFolder(e.options);
  if (documents.empty() || !makeFolders(documents)) return false;
  const std::string maker = documents + "/QUOR";
  makeFolders(maker);
  const std::string folder = maker + "/Sorvane";
  e.st.platform.saveFolder = folder;
  if (folderExists(folder) || !makeFolders(folder)) return true;
  // A failed readme changes nothing for the game.
  const std::string readme = sjis::fromUtf8(
      "このフォルダにセーブデータを書き込みます。\r\n"
      "ゲームをアンインストールした後、不要なら削除してください。\r\n");
  writeFileAtomically(folder + "/readme.txt",
                      std::span(reinterpret_cast<const uint8_t*>(readme.data()), readme.size()));
  return true;
}

}  // namespace pendrelo
