// The picture decoder against libpng, reading with the transformations the engine used to ask of
// it (expand palettes, grey and colour keys; keep the high byte of 16-bit samples; grey to RGB;
// blue-green-red order), on generated pictures of every colour type, bit depth and filter.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "graphics/png_decode.h"
#include "graphics/pool.h"
#include "test_png.h"

namespace pendrelo {
namespace {

using testing::Bytes;
using testing::PngSpec;
using testing::writePng;

// Holds libpng's output after the transformations: channels counts the bytes per pixel, and each
// row is width * channels bytes.
struct Reference {
  int width = 0, height = 0, channels = 0;
  Bytes pixels;  // top-down, packed rows
};

// Passed to libpng as its io pointer: the stream, how much of it is read, where the result goes,
// and the row pointers, which the caller owns.
struct ReadJob {
  const Bytes* png;
  size_t offset;
  Reference* out;
  std::vector<png_bytep>* rows;
};

void readFromJob(png_structp png, png_bytep out, size_t length) {
  auto* job = static_cast<ReadJob*>(png_get_io_ptr(png));
  // If fewer bytes remain than asked for, png_error jumps back to the setjmp in runLibpng, which
  // then returns false. offset never passes size, so the subtraction cannot wrap.
  if (length > job->png->size() - job->offset) png_error(png, "cut short");
  std::memcpy(out, job->png->data() + job->offset, length);
  job->offset += length;
}
// Warnings are dropped, while errors keep libpng's default handling, which jumps.
void ignoreWarning(png_structp, png_const_charp) {}

// Everything with a destructor lives outside this frame, so libpng's error jump skips nothing.
bool runLibpng(png_structp png, png_infop info, ReadJob* job) {
  // setjmp returns nonzero when libpng jumps back after an error.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, job, readFromJob);
  png_read_info(png, info);
  // The reads are expanded to 8-bit samples, with tRNS turned into alpha, and 16-bit samples keep
  // their high byte. Grey becomes RGB, order is BGR, and interlaced passes are merged by
  // png_read_image.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  // This refreshes the info so channels reflects the transformations: grey with a colour key comes
  // back as four channels, and grey without one as three.
  png_read_update_info(png, info);
  Reference& r = *job->out;
  r.width = static_cast<int>(png_get_image_width(png, info));
  r.height = static_cast<int>(png_get_image_height(png, info));
  r.channels = png_get_channels(png, info);
  // Row pointers into pixels go top-down, one every width * channels bytes.
  r.pixels.assign(size_t(r.width) * r.height * r.channels, 0);
  job->rows->clear();
  for (int y = 0; y < r.height; ++y)
    job->rows->push_back(r.pixels.data() + size_t(y) * r.width * r.channels);
  png_read_image(png, job->rows->data());
  png_read_end(png, nullptr);
  return true;
}

bool decodeWithLibpng(const Bytes& stream, Reference& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  ReadJob job{&stream, 0, &out, &rows};
  bool ok = runLibpng(png, info, &job);
  // The struct is destroyed on both paths. rows and job sit in this frame, so the error jump skips
  // nothing.
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

struct Kind {
  int colourType, bitDepth;
};
// Every PNG colour type with each bit depth it allows.
constexpr Kind kKinds[] = {
    {PNG_COLOR_TYPE_GRAY, 1},        {PNG_COLOR_TYPE_GRAY, 2},    {PNG_COLOR_TYPE_GRAY, 4},
    {PNG_COLOR_TYPE_GRAY, 8},        {PNG_COLOR_TYPE_GRAY, 16},   {PNG_COLOR_TYPE_RGB, 8},
    {PNG_COLOR_TYPE_RGB, 16},        {PNG_COLOR_TYPE_PALETTE, 1}, {PNG_COLOR_TYPE_PALETTE, 2},
    {PNG_COLOR_TYPE_PALETTE, 4},     {PNG_COLOR_TYPE_PALETTE, 8}, {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
    {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGBA, 8},    {PNG_COLOR_TYPE_RGBA, 16}};
constexpr int kFilters[] = {0,
                            PNG_FILTER_NONE,
                            PNG_FILTER_SUB,
                            PNG_FILTER_UP,
                            PNG_FILTER_AVG,
                            PNG_FILTER_PAETH,
                            PNG_ALL_FILTERS};
struct Size {
  int width, height;
};
// Odd widths leave part-filled bytes at the low bit depths.
constexpr Size kSizes[] = {{1, 1}, {3, 2}, {7, 5}, {17, 9}, {33, 12}, {65, 3}, {130, 7}};

int channelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGBA:
      return 4;
    default:
      return 1;
  }
}

// Smooth ramps with noise, as drawn pictures are, so that every filter has something to do.
Bytes pictureRows(std::mt19937& rng, const PngSpec& s) {
  // Bits per row, rounded up to bytes: 7 grey pixels at depth 2 are 14 bits, which is 2 bytes.
  size_t rowBytes = (size_t(s.width) * channelsOf(s.colourType) * s.bitDepth + 7) / 8;
  Bytes rows(rowBytes * s.height);
  for (int y = 0; y < s.height; ++y)
    for (size_t i = 0; i < rowBytes; ++i)
      rows[y * rowBytes + i] = static_cast<uint8_t>(i * 3 + y * 7 + rng() % 5);
  return rows;
}

uint16_t sampleAt(const Bytes& rows, size_t index, int depth) {
  // 16-bit samples are big-endian.
  if (depth == 16) return static_cast<uint16_t>(rows[2 * index] << 8 | rows[2 * index + 1]);
  if (depth == 8) return rows[index];
  size_t bit = index * depth;
  // Smaller samples pack from the high bit: at depth 2, index 5 is bit 10, in byte 1 shifted right
  // by 8 - 2 - 2 = 4.
  return static_cast<uint16_t>((rows[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1));
}

// Transparency that the picture really uses: the first pixel's colour as the key; for a
// palette, alpha for the first half of a palette one entry short of the index range (so the
// last index is out of range and reads as black).
void addTransparency(std::mt19937& rng, PngSpec& s) {
  if (s.colourType == PNG_COLOR_TYPE_PALETTE) {
    // Dropping one entry leaves the highest index without a colour.
    s.palette.resize(s.palette.size() - 1);
    // Depth 2, for example, leaves 3 entries, and alpha is given for 3 / 2 + 1 = 2 of them.
    s.paletteAlpha.resize(s.palette.size() / 2 + 1);
    for (uint8_t& a : s.paletteAlpha) a = static_cast<uint8_t>(rng());
  } else if (s.colourType == PNG_COLOR_TYPE_GRAY) {
    png_color_16 key{};
    // The key is the first pixel's sample, so at least that pixel turns transparent. For RGB,
    // samples 0, 1 and 2 are its red, green and blue.
    key.gray = sampleAt(s.rows, 0, s.bitDepth);
    s.colourKey = key;
  } else if (s.colourType == PNG_COLOR_TYPE_RGB) {
    png_color_16 key{};
    key.red = sampleAt(s.rows, 0, s.bitDepth);
    key.green = sampleAt(s.rows, 1, s.bitDepth);
    key.blue = sampleAt(s.rows, 2, s.bitDepth);
    s.colourKey = key;
  }
}

std::vector<std::pair<std::string, PngSpec>> generatedPictures() {
  std::mt19937 rng(77);
  std::vector<std::pair<std::string, PngSpec>> all;
  int n = 0;
  for (const Kind& k : kKinds)
    for (bool interlaced : {false, true})
      for (int variant = 0; variant < 3; ++variant, ++n) {
        // kSizes and kFilters both hold seven entries and both step with n, so a size is always
        // paired with the filter of the same position.
        Size size = kSizes[n % std::size(kSizes)];
        PngSpec s{size.width, size.height, k.colourType, k.bitDepth, interlaced, {}};
        s.filters = kFilters[n % std::size(kFilters)];
        s.rows = pictureRows(rng, s);
        if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
          s.palette.resize(size_t(1) << k.bitDepth);
          for (png_color& c : s.palette)
            c = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                 static_cast<uint8_t>(rng())};
        }
        // Variant 0 is plain, 1 adds transparency, and 2 adds a gamma value.
        if (variant == 1) addTransparency(rng, s);
        if (variant == 2) s.gamma = 0.45455;
        std::string name = "type " + std::to_string(k.colourType) + " depth " +
                           std::to_string(k.bitDepth) + (interlaced ? " interlaced" : "") +
                           " variant " + std::to_string(variant) + " filters " +
                           std::to_string(s.filters) + " " + std::to_string(size.width) + "x" +
                           std::to_string(size.height);
        all.emplace_back(name, std::move(s));
      }
  // Wide truecolour rows under each filter alone: the long rows of real pictures.
  for (int type : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGBA})
    for (int filter : kFilters)
      for (int width : {61, 800}) {
        PngSpec s{width, 6, type, 8, false, {}};
        s.filters = filter;
        s.rows = pictureRows(rng, s);
        all.emplace_back("wide type " + std::to_string(type) + " filters " +
                             std::to_string(filter) + " width " + std::to_string(width),
                         std::move(s));
      }
  return all;
}

// Each picture is decoded by libpng and by decodePng. Size, channel count and every row must
// agree, and rows that differ are counted so a failure shows how many there are.
TEST(PngCompareTest, SamePixelsAsLibpngForEveryKindOfPicture) {
  auto state = std::make_unique<GraphicsState>();
  for (const auto& [name, spec] : generatedPictures()) {
    SCOPED_TRACE(name);
    Bytes stream = writePng(spec);
    Reference want;
    ASSERT_TRUE(decodeWithLibpng(stream, want));
    Surface got;
    // got's pixels come from the state's pool. They are released for each picture, and the pool is
    // freed once at the end.
    ASSERT_EQ(decodePng(*state, stream.data(), stream.size(), got), PngStatus::Ok);
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    ASSERT_EQ(got.bytesPerPixel, want.channels);
    size_t rowBytes = size_t(want.width) * want.channels;
    int differentRows = 0;
    // lineOf(got, y) is set against the reference's top-down row y, so the two must agree on row
    // order.
    for (int y = 0; y < want.height; ++y)
      if (std::memcmp(lineOf(got, y), want.pixels.data() + y * rowBytes, rowBytes) != 0)
        ++differentRows;
    EXPECT_EQ(differentRows, 0);
    releaseSurface(*state, got);
  }
  freePool(*state);
}

}  // namespace
}  // namespace pendrelo
