/*
 * Adapts the state-level PNG decode to the engine, reporting a decoder that cannot be made and a
 * pool exhaustion the decode recorded as fatal errors.
 */
#include <string>

#include "core/engine.h"
#include "core/reporters.h"
#include "graphics/png_decode.h"
#include "graphics/pool.h"

namespace pendrelo {

bool decodePicture(Engine& e, std::string_view archiveName, const uint8_t* data, size_t size,
                   Surface& dest) {
  PngStatus status = decodePng(e.st.graphics, data, size, dest);
  if (status == PngStatus::NoDecoder)
    return fatalError(e, FatalCode::PictureDecode, archiveName) != 0;
  if (!reportPoolExhaustion(e)) return false;
  return status == PngStatus::Ok;
}

}  // namespace pendrelo
