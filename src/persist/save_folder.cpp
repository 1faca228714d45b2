/*
 * Prepares the save folder under the documents folder and records its path in saveFolder before
 * the last level is made. Only a newly created last level gets the Shift-JIS readme. An existing
 * folder, or one that cannot be created, still returns true.
 */
#include "base/sjis.h"
#include "core/engine.h"
#include "host/folders.h"
#include "persist/persist.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

namespace pendrelo {

bool saveFolderPrepare(Engine& e) {
  const std::string documents = documentsFolder(e.options);
  if (documents.empty() || !host::makeFolders(documents, 0755)) return false;
  const std::string maker = documents + "/QUOR";
  host::makeFolders(maker, 0755);
  const std::string folder = maker + "/Sorvane";
  e.st.platform.saveFolder = folder;
  if (folderExists(folder) || !host::makeFolders(folder, 0755)) return true;
  // A failed readme changes nothing for the game.
  const std::string readme = sjis::fromUtf8(
      "このフォルダにセーブデータを書き込みます。\r\n"
      "ゲームをアンインストールした後、不要なら削除してください。\r\n");
  writeFileAtomically(folder + "/readme.txt",
                      std::span(reinterpret_cast<const uint8_t*>(readme.data()), readme.size()));
  return true;
}

}  // namespace pendrelo
