/*
 * Renders monochrome glyphs with a FreeType library of its own and finds font files through
 * fontconfig. Impl owns that library and every face it opens, keyed by engine face name. rasterize
 * goes through faceFor, setCellHeight and copyBitmap in turn, and the destructor closes the faces
 * before the library. fontFileForFace and rasterizerFingerprint work without a rasterizer; the
 * fingerprint starts and closes a library of its own.
 */
#include "host/headless/glyph_rasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace pendrelo::host {

namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The Mincho face is the serif one; every other name falls to the Gothic face.
const char* familyFor(std::string_view face) {
  // Any name without 明朝 maps to the Gothic family, including an empty name.
  return face.find("明朝") != std::string_view::npos ? "IPAMincho" : "IPAGothic";
}

struct OpenFace {
  FT_Face face = nullptr;
  int cellHeight = 0;  // the size last requested, so a run of one size sets it once
};

}  // namespace

std::string fontFileForFace(std::string_view face) {
  // A path is taken as it stands, without checking that the file exists.
  if (!face.empty() && face.front() == '/') return std::string(face);
  if (FcInit() == FcFalse) return {};
  Pattern pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(familyFor(face)));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // Whatever face fontconfig judges nearest is taken; its family is not compared with the one
  // asked for.
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* path = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(path);
}

std::string rasterizerFingerprint() {
  std::string out;
  FT_Library library = nullptr;
  FT_Int major = 0, minor = 0, patch = 0;
  // When the library cannot start, the version reads 0.0.0.
  if (FT_Init_FreeType(&library) == 0) {
    FT_Library_Version(library, &major, &minor, &patch);
    FT_Done_FreeType(library);
  }
  out += "freetype " + std::to_string(major) + "." + std::to_string(minor) + "." +
         std::to_string(patch) + "\n";
  for (const char* face : {"ＭＳ ゴシック", "ＭＳ 明朝"}) {
    std::string file = fontFileForFace(face);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uLong crc =
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    std::string name = file.substr(file.find_last_of('/') + 1);
    out += name + " " + std::to_string(bytes.size()) + " " + std::to_string(crc) + "\n";
  }
  return out;
}

struct GlyphRasterizer::Impl {
  FT_Library library = nullptr;
  std::map<std::string, OpenFace, std::less<>> faces;  // by face name as asked

  // Faces must be freed before the library they were opened in, hence this order.
  ~Impl() {
    for (auto& [name, f] : faces)
      if (f.face != nullptr) FT_Done_Face(f.face);
    if (library != nullptr) FT_Done_FreeType(library);
  }

  OpenFace* faceFor(std::string_view name) {
    auto it = faces.find(name);
    if (it != faces.end()) return it->second.face != nullptr ? &it->second : nullptr;
    // The entry is made before the open, so a failure is remembered as a null face and later calls
    // return null at once.
    OpenFace& f = faces[std::string(name)];
    std::string file = fontFileForFace(name);
    // Always opens face 0 of the file. No face opens at all when the constructor could not start
    // FreeType.
    if (library == nullptr || file.empty() || FT_New_Face(library, file.c_str(), 0, &f.face) != 0) {
      f.face = nullptr;
      return nullptr;
    }
    return &f;
  }
};

GlyphRasterizer::GlyphRasterizer() : impl_(std::make_unique<Impl>()) {
  // A failed start leaves library null, so every faceFor, and therefore every rasterize, fails.
  if (FT_Init_FreeType(&impl_->library) != 0) impl_->library = nullptr;
}

GlyphRasterizer::~GlyphRasterizer() = default;

namespace {

// The cell height is ascent plus descent, the way a positive font height is taken.
bool setCellHeight(OpenFace& f, int cellHeight) {
  if (f.cellHeight == cellHeight) return true;
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_CELL;
  // Cell height in 26.6 fixed point: 24 pixels ask for 1536. The request is skipped when the same
  // height repeats.
  request.height = static_cast<FT_Long>(cellHeight) * 64;
  if (FT_Request_Size(f.face, &request) != 0) return false;
  f.cellHeight = cellHeight;
  return true;
}

void copyBitmap(const FT_Bitmap& b, GlyphBitmap& out) {
  out.width = static_cast<int>(b.width);
  out.height = static_cast<int>(b.rows);
  // Packed 1-bit rows padded to 4 bytes: a width of 20 pixels needs 3 bytes and gets stride 4.
  out.stride = ((out.width + 7) / 8 + 3) & ~3;
  out.bits.assign(static_cast<size_t>(out.stride) * static_cast<size_t>(out.height), 0);
  size_t rowBytes = (b.width + 7) / 8;
  for (unsigned y = 0; y < b.rows; ++y) {
    const uint8_t* src = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
    std::memcpy(out.bits.data() + static_cast<size_t>(y) * static_cast<size_t>(out.stride), src,
                rowBytes);
  }
}

}  // namespace

bool GlyphRasterizer::rasterize(const GlyphRequest& request, GlyphBitmap& out) {
  if (request.cellHeight <= 0) return false;
  OpenFace* f = impl_->faceFor(request.face);
  if (f == nullptr || !setCellHeight(*f, request.cellHeight)) return false;
  FT_UInt index = FT_Get_Char_Index(f->face, request.codePoint);
  // Index 0 is FreeType's missing glyph, so a code point the face lacks fails rather than
  // rendering the missing-glyph shape.
  if (index == 0) return false;
  if (FT_Load_Glyph(f->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
    return false;
  FT_GlyphSlot slot = f->face->glyph;
  if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO && slot->bitmap.rows != 0) return false;
  copyBitmap(slot->bitmap, out);
  out.originX = slot->bitmap_left;
  out.originY = slot->bitmap_top;
  // Ascent in whole pixels, rounded to the nearest from the face's 26.6 ascender.
  out.ascent = static_cast<int>((f->face->size->metrics.ascender + 32) >> 6);
  return true;
}

}  // namespace pendrelo::host
