/*
 * Renders monochrome glyphs with the process-wide FreeType library. rasterize looks up the face by
 * its engine name, sets its pixel size, loads and renders one glyph and copies it into a bitmap
 * with rows padded to 4 bytes. Faces are opened once per name and kept, and each remembers the
 * size last set on it.
 */
#include "host/glyph_rasterizer.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "host/font_library.h"
#include "host/font_lookup.h"

namespace pendrelo::host {

namespace {

struct OpenFace {
  std::unique_ptr<FontFace> face;
  int cellHeight = 0;  // the size last requested, so a run of one size sets it once
};

}  // namespace

std::string rasterizerFingerprint() {
  std::shared_ptr<FontLibrary> library = FontLibrary::shared();
  // A missing font file reads as zero bytes, giving size 0 and CRC 0; a path without '/' is used
  // whole as the name.
  std::string out = "freetype " + (library ? library->version() : std::string("0.0.0")) + "\n";
  for (const char* face : {"ＭＳ ゴシック", "ＭＳ 明朝"}) {
    std::string file = fontFileForFace(face).path;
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
  std::shared_ptr<FontLibrary> library = FontLibrary::shared();
  std::map<std::string, OpenFace, std::less<>> faces;  // by face name as asked

  OpenFace* faceFor(std::string_view name) {
    auto it = faces.find(name);
    if (it == faces.end()) {
      // A failed open still leaves an entry with a null face, so that name is not looked up again
      // and keeps returning null.
      it = faces.emplace(std::string(name), OpenFace{}).first;
      if (library) it->second.face = library->open(fontFileForFace(name));
    }
    return it->second.face ? &it->second : nullptr;
  }
};

GlyphRasterizer::GlyphRasterizer() : impl_(std::make_unique<Impl>()) {}

GlyphRasterizer::~GlyphRasterizer() = default;

namespace {

// The cell height is ascent plus descent, the way a positive font height is taken.
bool setCellHeight(OpenFace& f, int cellHeight) {
  if (f.cellHeight == cellHeight) return true;
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_CELL;
  // FreeType sizes are 26.6 fixed point, so a 16-pixel cell becomes 1024. cellHeight starts at 0,
  // which rasterize never passes, so the first request always sets the size.
  request.height = static_cast<FT_Long>(cellHeight) * 64;
  if (FT_Request_Size(f.face->get(), &request) != 0) return false;
  f.cellHeight = cellHeight;
  return true;
}

void copyBitmap(const FT_Bitmap& b, GlyphBitmap& out) {
  out.width = static_cast<int>(b.width);
  out.height = static_cast<int>(b.rows);
  // Row bytes are rounded up to a multiple of 4: width 13 needs 2 bytes and gets stride 4, width
  // 33 needs 5 and gets 8. The padding stays zero.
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
  FT_Face face = f->face->get();
  FT_UInt index = FT_Get_Char_Index(face, request.codePoint);
  if (index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
    return false;
  FT_GlyphSlot slot = face->glyph;
  // A bitmap that is not monochrome is accepted only when it has no rows, and it then copies as an
  // empty bitmap.
  if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO && slot->bitmap.rows != 0) return false;
  copyBitmap(slot->bitmap, out);
  out.originX = slot->bitmap_left;
  out.originY = slot->bitmap_top;
  // Rounds the 26.6 ascender to the nearest pixel: 845 becomes (845 + 32) >> 6 = 13.
  out.ascent = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
  return true;
}

}  // namespace pendrelo::host
