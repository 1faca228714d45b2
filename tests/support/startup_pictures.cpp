/*
 * Encodes PNGs in memory with libpng from BGRA pixels, wraps them as packed picture entries, and
 * writes the archives a game folder starts with. writeStartupPictures puts in the system, choice,
 * tile and frame pictures every stage test needs, lets the test's own pictures replace or add
 * numbers, and on request adds a help archive of button cells and tip texts.
 */
#include "support/startup_pictures.h"

#include <png.h>

#include "stage/picture_loaders.h"
#include "support/archive_writer.h"
#include "support/scenario_files.h"

namespace pendrelo::testing {

namespace {

// The flags every picture entry carries in its packed header.
constexpr uint16_t kPictureFlag = 0x0008;
constexpr int kFrameDesigns = 5;

// libpng's write callback: each chunk is appended to the Bytes given as the io pointer; the flush
// has nothing to do, as nothing is buffered outside that vector.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

void writeArchiveOf(const std::string& path, const std::map<int, Bytes>& pictures) {
  if (pictures.empty()) return;
  // Sized to the highest number plus one, with unused numbers as empty slots: pictures 0 and 30
  // give 31 entries. An empty map writes no file at all.
  std::vector<Bytes> entries(static_cast<size_t>(pictures.rbegin()->first + 1));
  for (const auto& [number, png] : pictures)
    entries[static_cast<size_t>(number)] = pictureEntry(png);
  writeArchive(path, entries);
}

}  // namespace

Bytes pngOf(int w, int h, const Bytes& bgra, bool withAlpha) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on any error, and the caller gets empty Bytes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Four bytes per pixel is room for RGBA; RGB rows fill only three of each.
  std::vector<png_byte> row(static_cast<size_t>(w) * 4);
  for (int y = 0; y < h; ++y) {
    size_t k = 0;
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &bgra[(static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4];
      // The source is BGRA, so the bytes are reordered to R, G, B, then alpha when written.
      row[k++] = p[2];
      row[k++] = p[1];
      row[k++] = p[0];
      if (withAlpha) row[k++] = p[3];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes solidPng(int w, int h, uint32_t argb) {
  Bytes pixels;
  for (int i = 0; i < w * h; ++i)
    pixels.insert(pixels.end(),
                  {static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8),
                   static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 24)});
  // An alpha channel only when not opaque: 0xFF336699 becomes an RGB pixel 33 66 99, while
  // 0xE0182848 is written as RGBA.
  return pngOf(w, h, pixels, (argb >> 24) != 0xFF);
}

Bytes pictureEntry(const Bytes& png) {
  return packedEntry(kPictureFlag, static_cast<uint32_t>(png.size()), png);
}

std::vector<Bytes> helpArchiveEntries() {
  // A sheet of four labels across and three states down, each state one colour band, with every
  // cell's two outer columns on each side white.
  constexpr int kCellW = 96, kCellH = 34, kLabels = 4, kStates = 3;
  constexpr uint32_t kStateColours[kStates] = {0xFF3060A0, 0xFF50A0E0, 0xFFE0E0E0};
  Bytes cells;
  for (int y = 0; y < kCellH * kStates; ++y)
    for (int x = 0; x < kCellW * kLabels; ++x) {
      // y / kCellH picks the state: rows 0 to 33 take the first colour, 34 to 67 the second, 68 to
      // 101 the third.
      uint32_t c = kStateColours[y / kCellH];
      bool edge = x % kCellW < 2 || x % kCellW >= kCellW - 2;
      if (edge) c = 0xFFFFFFFF;
      cells.insert(cells.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                 static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 24)});
    }
  // 51 entries reach index 50: slot 0 a translucent square, slot 1 the cell sheet, the tips as
  // stored text at their numbers, and every other slot empty.
  std::vector<Bytes> entries(51);
  entries[0] = pictureEntry(solidPng(24, 24, 0xE0182848));
  entries[1] = pictureEntry(pngOf(kCellW * kLabels, kCellH * kStates, cells, true));
  const std::map<int, const char*> tips = {{4, "Load"},      {7, "Config"}, {40, "Hide"},
                                           {41, "Skip all"}, {42, "Skip"},  {45, "Auto"},
                                           {46, "Voice"},    {47, "Log"},   {50, "Save"}};
  for (const auto& [entry, text] : tips)
    entries[static_cast<size_t>(entry)] = storedEntry(bytesOf(text));
  return entries;
}

void writeStartupPictures(const std::string& gameFolder, const GamePictures& extra) {
  GamePictures all;
  // The defaults go in first so the test's pictures, copied afterwards, replace any with the same
  // number.
  all.layer[kSystemPartsPicture] = solidPng(8, 8, 0xFF404040);
  for (int design = 0; design < kFrameDesigns; ++design)
    all.layer[design] = solidPng(8, 8, 0xFF202040);
  all.event[kChoicePartsPicture] = solidPng(8, 8, 0xFF404040);
  all.event[kTilePatternPicture] = solidPng(448, 8, 0xFF000000);
  for (const auto& [number, png] : extra.event) all.event[number] = png;
  for (const auto& [number, png] : extra.layer) all.layer[number] = png;
  writeArchiveOf(gameFolder + "/gall0.dat", all.event);
  writeArchiveOf(gameFolder + "/pall0.dat", all.layer);
  // The help archive is written only when the test asks for it.
  if (extra.helpArchive) writeArchive(gameFolder + "/thelp.dat", helpArchiveEntries());
}

}  // namespace pendrelo::testing
