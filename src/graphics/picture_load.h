// Reading a picture entry of an archive straight into a pool surface.
#pragma once
#include <string>

#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

// Reads entry `index` of the archive at `path` and decodes it into `dest`. The caller sets the
// current file name first, as for every loader; failures are reported by the loader and the
// decoder. True when `dest` holds the picture.
bool loadPicture(Engine& e, const std::string& path, int index, Surface& dest);

}  // namespace pendrelo
