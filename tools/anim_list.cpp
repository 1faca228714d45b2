/*
 * Builds an animation entry from a text frame list. buildAnimData reads the list line by line and
 * drops '#' comments. It loads each "part" PNG through readPart and turns each "frame" or
 * "control" line into an AnimFrame with parseFrame. It then checks the counts and passes both
 * lists to encodeAnimFile. The first bad line stops the build with a reason that names the line.
 */
#include "anim_list.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "anim/anim_file.h"
#include "asm_files.h"
#include "graphics/png_decode.h"
#include "graphics/pool.h"

namespace pendrelo::tool {

namespace {

// Each PNG is decoded into a throwaway GraphicsState. The width limit is the animation buffer's,
// and the height limit keeps the uint16_t casts below exact.
bool readPart(const std::string& path, AnimPartPixels& part, std::string& why) {
  std::vector<uint8_t> png;
  if (!readBinaryFile(path, png)) {
    why = "cannot read " + path;
    return false;
  }
  auto g = std::make_unique<GraphicsState>();
  Surface s;
  if (decodePng(*g, png.data(), png.size(), s) != PngStatus::Ok || s.bytesPerPixel < 3) {
    why = path + " is not a colour PNG picture";
    return false;
  }
  if (s.width > kAnmBufWidth || s.height > 0xFFFF) {
    why = path + " is wider than the screen";
    releaseSurface(*g, s);
    return false;
  }
  part.width = static_cast<uint16_t>(s.width);
  part.height = static_cast<uint16_t>(s.height);
  for (int32_t y = 0; y < s.height; ++y) {
    for (int32_t x = 0; x < s.width; ++x) {
      const uint8_t* p = pixelOf(s, x, y);
      // Pixels are copied row by row, keeping only the first three bytes of each, so any fourth
      // byte is dropped.
      part.bgr.insert(part.bgr.end(), p, p + 3);
    }
  }
  releaseSurface(*g, s);
  return true;
}

// A frame line takes PART 0 to 7 and HOLD 0 to 255, with X and Y cast to int16_t. A control line
// puts TARGET in the hold field, REPEATS (at least -1) in x, RANGE in y and kAnimControlFlag in
// the flags, with part 0.
bool parseFrame(std::istringstream& in, const std::string& kind, AnimFrame& f) {
  int a = 0, b = 0, c = 0, d = 0;
  if (kind == "frame") {
    if (!(in >> a >> b >> c >> d) || a < 0 || a > 7 || b < 0 || b > 255) return false;
    std::string mark;
    uint16_t flags = 0;
    if (in >> mark) {
      // Any fourth word other than "end" refuses the frame line.
      if (mark != "end") return false;
      flags = kAnimEndMark;
    }
    f = AnimFrame{static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<int16_t>(c),
                  static_cast<int16_t>(d), static_cast<int16_t>(flags)};
    return true;
  }
  if (!(in >> a >> b) || a < 0 || a > 255 || b < -1) return false;
  // A missing RANGE counts as 0.
  if (!(in >> c)) c = 0;
  f = AnimFrame{0, static_cast<uint8_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c),
                static_cast<int16_t>(kAnimControlFlag)};
  return true;
}

}  // namespace

bool buildAnimData(const std::string& listPath, std::vector<uint8_t>& data, std::string& why) {
  std::ifstream list(listPath);
  if (!list) {
    why = "cannot read " + listPath;
    return false;
  }
  // Part file names are resolved against the list's own folder, not the working directory.
  const std::filesystem::path folder = std::filesystem::path(listPath).parent_path();
  std::vector<AnimFrame> frames;
  std::vector<AnimPartPixels> parts;
  std::string line;
  for (int number = 1; std::getline(list, line); ++number) {
    line = line.substr(0, line.find('#'));
    std::istringstream in(line);
    std::string kind;
    if (!(in >> kind)) continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (kind == "part") {
      std::string file;
      AnimPartPixels part;
      if (!(in >> file) || !readPart((folder / file).string(), part, why)) {
        // readPart's reason is kept. If no file name follows, readPart is not called, and the
        // generic message is used when why is still empty.
        why = where + (why.empty() ? "part needs a PNG file" : why);
        return false;
      }
      parts.push_back(std::move(part));
    } else if (kind == "frame" || kind == "control") {
      AnimFrame f;
      if (!parseFrame(in, kind, f)) {
        why =
            where + "bad " + kind + " (frame PART HOLD X Y [end] | control TARGET REPEATS [RANGE])";
        return false;
      }
      frames.push_back(f);
    } else {
      why = where + "unknown line kind '" + kind + "'";
      return false;
    }
  }
  // Counts are checked only after the whole list has been read; 255 frames is the limit for
  // encodeAnimFile's input.
  if (parts.empty() || parts.size() > kAnimMaxParts || frames.empty() || frames.size() > 255) {
    why = "an animation needs 1 to 8 parts and 1 to 255 frames";
    return false;
  }
  data = encodeAnimFile(frames, parts);
  return true;
}

}  // namespace pendrelo::tool
