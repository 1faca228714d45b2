// anim-info ARCHIVE INDEX: prints an animation entry's frames and parts, and where the parts
// would lie in the animation buffer when loaded on channel 0.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "anim/anim_file.h"
#include "commands.h"
#include "entry_checks.h"
#include "resource/archive.h"
#include "resource/file.h"
#include "resource/packed_entry.h"

namespace pendrelo::tool {

namespace {

// Failures exit with 1, and a usage error exits with 2.
int fail(const std::string& why) {
  std::fprintf(stderr, "anim-info: %s\n", why.c_str());
  return 1;
}

bool readDataEntry(const std::string& archive, uint32_t index, std::vector<uint8_t>& out,
                   std::string& why) {
  File f = File::open(archive, false);
  if (!f.valid()) {
    why = "cannot open " + archive;
    return false;
  }
  // The read below has no seek, so it takes the entry's bytes from where findEntry left the file.
  EntryLocation where = findEntry(f, index);
  if (where.lookup != EntryLookup::Found) {
    why = "entry " + std::to_string(index) + " is missing";
    return false;
  }
  std::vector<uint8_t> entry(where.size);
  ReadResult r = f.read(entry.data(), entry.size());
  if (r.failed || r.got != entry.size()) {
    why = "entry " + std::to_string(index) + " cannot be read";
    return false;
  }
  // The decode's reason is copied even on success, and its ok flag decides the result.
  const EntryCheck decoded = decodeData(entry, out);
  why = decoded.why;
  return decoded.ok;
}

void printFrame(size_t i, const AnimFrame& f) {
  const char* end = f.hasEndMark() ? " end" : "";
  // A control frame keeps its target in holdTicks, its repeat count in x and its range in y; a
  // target of 0 is printed as -1.
  if (f.isControl()) {
    std::printf("frame %zu\tcontrol\tto %d\trepeats %d\trange %d%s\n", i,
                f.holdTicks == 0 ? -1 : int{f.holdTicks}, f.x, f.y, end);
  } else {
    std::printf("frame %zu\tpart %d\thold %d\tat %d,%d\tblend 0x%04x%s\n", i, f.part, f.holdTicks,
                f.x, f.y, static_cast<uint16_t>(f.blend), end);
  }
}

}  // namespace

int runAnimInfo(const Args& args) {
  uint32_t index = 0;
  // INDEX is parsed as an unsigned decimal. A missing argument, a non-number or a value too large
  // for uint32_t prints the usage and exits with 2.
  const std::string* text = args.size() == 2 ? &args[1] : nullptr;
  if (text == nullptr ||
      std::from_chars(text->data(), text->data() + text->size(), index).ec != std::errc()) {
    std::fprintf(stderr, "usage: pendrelo-tool anim-info ARCHIVE INDEX\n");
    return 2;
  }
  std::vector<uint8_t> data;
  std::string why;
  if (!readDataEntry(args[0], index, data, why)) return fail(why);
  AnimFile file;
  why = parseAnimFile(data, file);
  // An empty reason from parseAnimFile means the entry was accepted.
  if (!why.empty()) return fail("entry " + args[1] + " is refused: " + why);
  std::printf("frames %zu (stored %d)\tparts %zu\n", file.frames.size(), file.storedFrames,
              file.parts.size());
  for (size_t i = 0; i < file.frames.size(); ++i) printFrame(i, file.frames[i]);
  // Parts are placed as if loaded on channel 0. A part beyond the placed list is printed without a
  // buffer position.
  std::vector<AnimPart> placed = placeAnimParts(file, 0);
  for (size_t k = 0; k < file.parts.size(); ++k) {
    std::printf("part %zu\t%ux%u", k, file.parts[k].width, file.parts[k].height);
    if (k < placed.size()) std::printf("\tanmbuf %d,%d", placed[k].srcX, placed[k].srcY);
    std::printf("\n");
  }
  return 0;
}

}  // namespace pendrelo::tool
