/*
 * Keeps one FreeType library per process, alive only while some caller or face holds it. shared
 * hands out the live library or starts a new one, and each FontFace it opens shares ownership of
 * it.
 */
#include "host/font_library.h"

#include <mutex>

namespace pendrelo::host {

FontFace::FontFace(std::shared_ptr<FontLibrary> library, FT_Face face)
    : library_(std::move(library)), face_(face) {}

// The destructor body runs before the members are destroyed, so the face is freed while library_
// still keeps FreeType open.
FontFace::~FontFace() {
  if (face_ != nullptr) FT_Done_Face(face_);
}

std::shared_ptr<FontLibrary> FontLibrary::shared() {
  static std::mutex lock;
  // This is a weak pointer: once every holder is gone the library closes, and the next call starts
  // a fresh one.
  static std::weak_ptr<FontLibrary> current;
  std::lock_guard<std::mutex> guard(lock);
  std::shared_ptr<FontLibrary> library = current.lock();
  if (library) return library;
  FT_Library handle = nullptr;
  if (FT_Init_FreeType(&handle) != 0) return nullptr;
  library.reset(new FontLibrary(handle));
  current = library;
  return library;
}

FontLibrary::~FontLibrary() {
  FT_Done_FreeType(library_);
}

std::unique_ptr<FontFace> FontLibrary::open(const FontFile& file) {
  if (file.path.empty()) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library_, file.path.c_str(), file.index, &face) != 0) return nullptr;
  return std::make_unique<FontFace>(shared_from_this(), face);
}

std::string FontLibrary::version() const {
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(library_, &major, &minor, &patch);
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

}  // namespace pendrelo::host
