/*
 * Passes the archive entry's PNG bytes to decodePicture through loadPictureEntry's callback, along
 * with the engine's current file name.
 */
#include "graphics/picture_load.h"

#include "core/engine.h"
#include "graphics/png_decode.h"
#include "resource/loaders.h"

namespace pendrelo {

bool loadPicture(Engine& e, const std::string& path, int index, Surface& dest) {
  return loadPictureEntry(e, path, index, [&dest](Engine& en, const uint8_t* png, size_t size) {
    return decodePicture(en, en.st.resource.currentFileName, png, size, dest);
  });
}

}  // namespace pendrelo
