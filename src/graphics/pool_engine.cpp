// Engine-level pool and cache calls: the state-level work plus the report of an exhausted pool.
#include "core/engine.h"
#include "core/reporters.h"
#include "graphics/picture_cache.h"
#include "graphics/pool.h"

namespace pendrelo {

// The flag is cleared before the report, so one exhaustion is reported once; true means none was
// pending.
bool reportPoolExhaustion(Engine& e) {
  if (!e.st.graphics.dibmaneger.exhausted) return true;
  e.st.graphics.dibmaneger.exhausted = false;
  fatalError(e, FatalCode::OutOfMemory, "dibmaneger");
  return false;
}

bool allocSurface(Engine& e, Surface& surface, int32_t width, int32_t height,
                  int32_t bytesPerPixel) {
  bool ok = poolAllocate(e.st.graphics, surface, width, height, bytesPerPixel);
  // The allocation result is returned as it stands; the report is a side effect.
  reportPoolExhaustion(e);
  return ok;
}

bool copySurface(Engine& e, Surface& dest, const Surface& source) {
  bool ok = poolCopy(e.st.graphics, dest, source);
  reportPoolExhaustion(e);
  return ok;
}

// Releasing cannot exhaust the pool, so nothing is reported.
bool releaseSurface(Engine& e, Surface& surface) {
  return releaseSurface(e.st.graphics, surface);
}

// A cache lookup can allocate a surface, so exhaustion is checked afterwards.
bool cacheLookup(Engine& e, int32_t kind, int32_t number, Surface& dest) {
  bool ok = cacheLookup(e.st.graphics, kind, number, dest);
  reportPoolExhaustion(e);
  return ok;
}

void cacheStore(Engine& e, int32_t kind, int32_t number, const Surface& source) {
  cacheStore(e.st.graphics, kind, number, source);
  reportPoolExhaustion(e);
}

}  // namespace pendrelo
